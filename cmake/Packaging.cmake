# Where `cmake --install` puts the programs and the plug-in, and the Debian package CPack builds
# from the same rules: `cpack -G DEB` in the build folder, or `cmake --build build --target package`.

install(TARGETS meterly meterly-widget-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS meterly-app LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/meterly)
install(TARGETS MeterlyWidget LIBRARY DESTINATION ${METERLY_WIDGET_PLUGIN_INSTALL_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meterly)
set(CPACK_PACKAGE_VENDOR "The Meterly developers")
set(CPACK_PACKAGE_CONTACT "The Meterly developers <developers@meterly.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Meterly shows, for each of your Codex CLI accounts, how much of every
rate-limit window is left, when each window resets, which reset credits
expire soon, and how many tokens you used day by day.

It asks the Codex CLI itself, which is installed separately: for every read
it starts the CLI's local app server with the account's folder. A desktop
widget shows the same dashboard in three sizes.]])
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the Qt 6 and ICU runtime packages that the programs and the plug-in link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The rounded face the views are measured in; without it every text falls back to a wider one.
# Qt's Wayland platform plug-in: no program links it, but without it Meterly cannot start on a
# Wayland session that has no Xwayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand, qt6-wayland")
# A proportional face for Japanese, Chinese and Korean, so fontconfig does not fall back to a
# monospaced one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_STRIP_FILES ON)

include(CPack)

# Builds the Debian package into PACKAGE_FOLDER with CPack and unpacks it into PACKAGE_FOLDER/root,
# a root that holds nothing but the package.
#   cmake -DCPACK_COMMAND=... -DCPACK_CONFIG=.../CPackConfig.cmake -DPACKAGE_FOLDER=... -P this

file(REMOVE_RECURSE "${PACKAGE_FOLDER}")
file(MAKE_DIRECTORY "${PACKAGE_FOLDER}")
execute_process(
    COMMAND "${CPACK_COMMAND}" --config "${CPACK_CONFIG}" -G DEB -B "${PACKAGE_FOLDER}"
    COMMAND_ERROR_IS_FATAL ANY)

file(GLOB packages "${PACKAGE_FOLDER}/*.deb")
list(LENGTH packages packageCount)
if(NOT packageCount EQUAL 1)
    message(FATAL_ERROR "CPack made ${packageCount} packages, expected one: ${packages}")
endif()
execute_process(
    COMMAND dpkg-deb -x "${packages}" "${PACKAGE_FOLDER}/root"
    COMMAND_ERROR_IS_FATAL ANY)

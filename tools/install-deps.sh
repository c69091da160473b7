#!/usr/bin/env bash
# Installs the Debian 12 packages Meterly needs that are missing: the build set, and with
# --test also what the test suite runs (Xvfb, a session bus, fonts, the accessibility bus and an
# AT-SPI client). Safe to run again.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev libicu-dev
          libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-quicksand
          qt6-wayland)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xauth dbus dbus-bin dbus-daemon clang-14 libclang-rt-14-dev dpkg-dev file
               desktop-file-utils appstream clang-format-14 at-spi2-core python3-pyatspi
               python3-prometheus-client)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"

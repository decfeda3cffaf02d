#!/usr/bin/env bash
# Installs everything the project needs from Debian's packages, then
# configures and builds it in ./build (not with --no-build). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

# apt-get needs root: sudo when we are not root (and it exists).
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi

PACKAGES=(
  cmake ninja-build g++ pkg-config python3 libdeflate-dev dpkg-dev man-db
  qt6-base-dev qt6-base-private-dev libgl-dev zlib1g-dev libfontconfig-dev
  libsndfile1-dev libopenmpt-dev libsdl2-dev
  libgtest-dev fonts-liberation
  libisofs-dev qt6-wayland libarchive-tools binutils weston
  lintian desktop-file-utils
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick
  python3-pyatspi at-spi2-core dbus-bin
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "${#SUDO[@]}" -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing and sudo is not there to install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  # env passes the setting through sudo, which would drop it.
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Starts afresh where a folder was configured with another generator.
fresh_if_not_ninja() {
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}
fresh_if_not_ninja build
fresh_if_not_ninja build-asan
fresh_if_not_ninja build-fuzz

if [ "${1:-}" != "--no-build" ]; then
  cmake -S . -B build -G Ninja
  cmake --build build
fi

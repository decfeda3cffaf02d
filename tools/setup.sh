#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, then configures
# and builds it in ./build (not with --no-build). With --tests it also
# installs what the tests, the sanitizer build and the fuzz targets need,
# and builds the tests; without it, only what building and running the
# programs need. With --sanitized it also configures the instrumented tree
# (build-asan/, clang: the sanitizer suite and the fuzz targets). Builds go
# through ccache and link with mold where they are installed (--tests
# installs both). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

TESTS=0
BUILD=1
SANITIZED=0
for argument in "$@"; do
  case "$argument" in
    --tests) TESTS=1 ;;
    --no-build) BUILD=0 ;;
    --sanitized) SANITIZED=1 ;;
    *) echo "usage: tools/setup.sh [--tests] [--no-build] [--sanitized]" >&2; exit 2 ;;
  esac
done

# apt-get needs root: sudo when we are not root (and it exists).
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi

# Building and running the programs (qvzmedium strips with binutils).
PACKAGES=(
  cmake ninja-build g++ pkg-config libdeflate-dev dpkg-dev
  qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev zlib1g-dev libfontconfig-dev
  libsndfile1-dev libopenmpt-dev libsdl2-dev fonts-liberation
  libisofs-dev libisoburn-dev libburn-dev qt6-wayland binutils
)
# The tests: GoogleTest, Qt's private headers (a screen reader's view), the
# windows under Xvfb and Wayland, the installed package's checks, clang for
# the sanitizer build and the fuzz targets.
if [ "$TESTS" -eq 1 ]; then
  PACKAGES+=(
    python3 man-db libgtest-dev qt6-base-private-dev libarchive-tools weston xorriso
    lintian desktop-file-utils
    qemu-system-x86 ovmf grub-pc-bin grub-efi-amd64-bin mtools fonts-droid-fallback
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick
    python3-pyatspi at-spi2-core dbus-bin
    ccache mold
  )
fi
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
# The instrumented tree is clang's (it was GCC's once).
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-asan/CMakeCache.txt; then
  rm -rf build-asan/CMakeCache.txt build-asan/CMakeFiles
fi

if [ "$SANITIZED" -eq 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DQV_SANITIZE=ON -DQV_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
    -DBUILD_TESTING=ON
fi

if [ "$BUILD" -eq 1 ]; then
  # Without the test packages the tests are not configured; a folder set up
  # with them keeps them.
  if [ "$TESTS" -eq 1 ]; then
    cmake -S . -B build -G Ninja -DBUILD_TESTING=ON
  elif [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja
  else
    cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF
  fi
  cmake --build build
fi

#!/usr/bin/env bash
# Installs everything the project needs from Debian's packages, then
# configures and builds it in ./build (not with --no-build). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  cmake ninja-build g++ pkg-config python3 libdeflate-dev
  qt6-base-dev libgl-dev zlib1g-dev
  libsndfile1-dev libopenmpt-dev libsdl2-dev
  libgtest-dev fonts-liberation
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" != "--no-build" ]; then
  cmake -S . -B build -G Ninja
  cmake --build build
fi

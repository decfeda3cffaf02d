#!/usr/bin/env bash
# Draws the layout modes' pictures of quvaro-script(5) with the menu itself
# (offscreen, at one pixel per point) into docs/modes. The window test
# ModePicturesTest compares the menu's pixels with them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target window_tests
QT_QPA_PLATFORM=offscreen QV_WRITE_MODE_PICTURES="$PWD/docs/modes" build/bin/window_tests ModePicturesTest

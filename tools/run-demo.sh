#!/usr/bin/env bash
# Sets up and builds, packs the demo menu into a self-running menu with
# qvzpack and opens it (it needs a display).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
mkdir -p build/demo
cd examples/demo
../../build/bin/qvzpack demo.def ../../build/demo/DEMO.EXE /S /Q
exec ../../build/demo/DEMO.EXE

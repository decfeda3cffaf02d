#!/usr/bin/env bash
# Sets up and builds, packs the demo menu with qvzpack and shows the result.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
mkdir -p build/demo
cd examples/demo
../../build/src/qvzpack/qvzpack demo.def ../../build/demo/demo.qvz

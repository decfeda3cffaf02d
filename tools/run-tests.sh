#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite, the suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for
# 5 seconds. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests
# Two tests at a time (most of them wait on files, windows or sound); those
# with timings of their own are marked to run alone.
ctest --test-dir build --output-on-failure --parallel 2 --timeout 600
tools/run-sanitized.sh
tools/run-fuzz.sh 5

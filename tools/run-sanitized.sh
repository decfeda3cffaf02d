#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in build-asan/, the fuzz targets included, and runs the whole test
# suite once; any report fails. tools/run-fuzz.sh fuzzes in the same tree.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests --no-build --sanitized
cmake --build build-asan
# Leaks inside Qt's and the font libraries' one-time set-up are theirs, not ours.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Instrumented programs end more slowly (the leak check runs at exit).
export QV_PROMPT_SECONDS=2
ctest --test-dir build-asan --output-on-failure --parallel 2 --timeout 900

#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer tree (build-asan/, clang) and
# runs each for a while (seconds per target: first argument, default 20),
# starting from the committed seed corpus. A crash, a sanitizer report or a
# leak fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
tools/setup.sh --tests --no-build --sanitized
targets=(package_reader package_unpacker package_round_trip script command_line music version_needs picture_bounds)
cmake --build build-asan --target "${targets[@]/#/fuzz_}"
# Leaks that are the system libraries' own (see the file) are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target/"
  echo "== fuzz_$target for ${seconds}s"
  build-asan/bin/fuzz_"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/$target" 2>&1 | grep -E "^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|SUMMARY)" || true
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
    echo "fuzz_$target found a fault:"; ls "$work"; exit 1
  fi
done

#!/bin/sh
# Builds the table dispatcher fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs it for
# SECONDS (default 30) on a copy of the committed seed corpus. Exit status non-zero on a finding.
#   table/fuzz/run.sh [SECONDS]
set -eu
DURATION=${1:-30}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${HC_FUZZ_BUILD_DIR:-$ROOT/build/fuzz-table}
CC=clang CXX=clang++ cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j 8 --target fuzz_table_notify
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$HERE"/corpus/* "$WORK"/
cd "$WORK"
ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz_table_notify" -max_total_time="$DURATION" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$WORK"

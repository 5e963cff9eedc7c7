#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for SECONDS (default 60) on a copy of its committed seed corpus
# (testing/fuzz/corpus/<target>, the frame decoder's in network/client/fuzz/corpus). Exit status
# non-zero on a finding; the input that found it is kept in build/fuzz/findings.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
set -eu
DURATION=${1:-60}
[ $# -gt 0 ] && shift
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${HC_FUZZ_BUILD_DIR:-$ROOT/build/fuzz}
FINDINGS=$BUILD/findings
TARGETS=${*:-fuzz_frame_decode fuzz_hall_records fuzz_server_list fuzz_saved_accounts fuzz_json_files \
  fuzz_string_table fuzz_sprite_sheet fuzz_image fuzz_table_notify fuzz_game_notify}

# A folder configured by the earlier stand-alone decoder build belongs to another source tree.
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT\$" "$BUILD/CMakeCache.txt"; then
  rm -rf "$BUILD"
fi
# Warnings are the clang build's concern (scripts/dev.sh test); here they do not stop the fuzzing.
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHC_SANITIZE=address,undefined -DHC_FUZZ=ON -DHC_BUILD_TESTS=OFF -DHC_BUILD_BENCH=OFF -DHC_WERROR=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_targets

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
for t in $TARGETS; do
  seeds=$ROOT/testing/fuzz/corpus/$t
  [ "$t" = fuzz_frame_decode ] && seeds=$ROOT/network/client/fuzz/corpus
  mkdir -p "$WORK/$t"
  cp "$seeds"/* "$WORK/$t"/
  echo "fuzz.sh: $t for $DURATION s"
  if ! (cd "$WORK" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$BUILD/testing/fuzz/$t" -max_total_time="$DURATION" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
      -print_final_stats=0 "$WORK/$t" >"$WORK/$t.log" 2>&1); then
    tail -n 40 "$WORK/$t.log" >&2
    mkdir -p "$FINDINGS"
    cp "$WORK"/crash-* "$WORK"/leak-* "$WORK"/timeout-* "$WORK"/oom-* "$FINDINGS"/ 2>/dev/null || true
    echo "fuzz.sh: $t found a fault (its input is in $FINDINGS)" >&2
    status=1
  else
    grep -E '^Done|^#[0-9]+.*DONE' "$WORK/$t.log" | tail -n 1
  fi
done
exit $status

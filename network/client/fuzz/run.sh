#!/bin/sh
# Runs the frame decoder's fuzz target for SECONDS (default 60); see scripts/fuzz.sh.
#   network/client/fuzz/run.sh [SECONDS]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
exec sh "$HERE/../../../scripts/fuzz.sh" "${1:-60}" fuzz_frame_decode

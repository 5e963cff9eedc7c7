#!/bin/sh
# Set-up, build and run for a Debian machine (run as root for the package install).
#   scripts/dev.sh run [host options]   build and run the desktop host
#   scripts/dev.sh test                 build and run every test, then again under sanitizers
set -eu
CALLER=$(pwd)
cd "$(dirname "$0")/.."
ROOT=$(pwd)

# Names without a release number, so they resolve on Debian 12 and 13 alike.
# Building and running the host:
RUN_PACKAGES="cmake ninja-build ccache g++ pkg-config \
  zlib1g-dev libprotobuf-dev protobuf-compiler libjsoncpp-dev libtinyxml2-dev libcurl4-openssl-dev \
  libpng-dev libjpeg-dev libssl-dev default-jdk-headless \
  libfreetype-dev fonts-wqy-microhei fonts-dejavu-core libsdl2-dev"
# And for the tests, the clang pass, the sanitizers and the fuzzer:
TEST_PACKAGES="python3 libgtest-dev libgmock-dev libbenchmark-dev python3-cryptography \
  clang clang-format libclang-rt-dev xvfb xauth python3-pil libpixman-1-dev"
# And for the 64-bit ARM build of the network utilities and the rule engine, run under qemu-user:
CROSS_PACKAGES="g++-aarch64-linux-gnu qemu-user \
  zlib1g-dev:arm64 libssl-dev:arm64 libgtest-dev:arm64 libjsoncpp-dev:arm64"
PACKAGES=$RUN_PACKAGES

ensure_packages() {
  missing=""
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "dev.sh: installing$missing"
  if [ "$(id -u)" -ne 0 ]; then
    echo "dev.sh: missing packages and not root: apt-get install$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  case "$missing" in
    *:arm64*) dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64 ;;
  esac
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

# build DIR [cmake options...]
build() {
  dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

jobs() { nproc 2>/dev/null || echo 4; }

# Every C++ file of the tree is as clang-format writes it (.clang-format); lists the ones that differ.
check_format() {
  files=$(git ls-files '*.cpp' '*.h' '*.c' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
  # shellcheck disable=SC2086
  if ! clang-format --dry-run -Werror $files; then
    echo "dev.sh: the files above differ from clang-format; run clang-format -i on them" >&2
    exit 1
  fi
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    ensure_packages
    build build/release -DCMAKE_BUILD_TYPE=Release -DHC_BUILD_TESTS=OFF -DHC_BUILD_BENCH=OFF
    # Relative paths among the options (--snapshot shot.png) are the caller's.
    cd "$CALLER"
    exec "$ROOT/build/release/host/mjhall-host" --standins --session "$@"
    ;;
  test)
    PACKAGES="$RUN_PACKAGES $TEST_PACKAGES $CROSS_PACKAGES"
    ensure_packages
    check_format
    build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir build/test --output-on-failure -j "$(jobs)"
    # Built to prove clang's warnings are at zero, not run: no optimiser and no debug information.
    echo "dev.sh: the library, the host and the tests with clang, warnings as errors"
    CC=clang CXX=clang++ build build/clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
      -DCMAKE_C_FLAGS_DEBUG=-O0 -DHC_BUILD_BENCH=OFF
    echo "dev.sh: again under AddressSanitizer and UndefinedBehaviorSanitizer"
    build build/asan -DCMAKE_BUILD_TYPE=Debug -DHC_SANITIZE=address,undefined -DHC_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build/asan --output-on-failure -j "$(jobs)"
    echo "dev.sh: the network client under ThreadSanitizer"
    cmake -S "$ROOT" -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHC_SANITIZE=thread \
      -DHC_BUILD_BENCH=OFF >/dev/null
    cmake --build build/tsan --target network_client_tests
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$(jobs)" \
      -R '^(ClientTest|FrameEncode|FrameDecode|RequestRecord)\.'
    echo "dev.sh: the network utilities and the rule engine for 64-bit ARM, their tests under qemu-user"
    cmake -S "$ROOT/cross" -B build/aarch64 -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" >/dev/null
    cmake --build build/aarch64
    ctest --test-dir build/aarch64 --output-on-failure -j "$(jobs)"
    echo "dev.sh: every fuzz target for a few seconds (scripts/fuzz.sh SECONDS runs them longer)"
    sh scripts/fuzz.sh 5
    ;;
  *)
    echo "usage: scripts/dev.sh run [host options] | test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Builds the fuzz targets of the catalogue readers with clang and runs each for
# a bounded time. A fixed seed and run count keep the run the same every time;
# FUZZ_SECONDS caps each target (default 30).
#   BUILD_DIR  build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
VIMORA_PACKAGES=(clang libclang-rt-14-dev cmake make pkg-config libzip-dev zlib1g-dev)
vimora_install_deps

BUILD_DIR=${BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-30}
cmake -S fuzz -B "$BUILD_DIR" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$BUILD_DIR" -j"$(nproc)"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # target, runs
  mkdir -p "$work/$1"
  TMPDIR="$work" "$BUILD_DIR/$1" -seed=1 -runs="$2" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/$1-" "$work/$1" 2>"$work/$1.log" ||
    { tail -n 60 "$work/$1.log"; echo "$1: FAILED"; return 1; }
  tail -n 1 "$work/$1.log"
}
run fuzz_tables 100000
run fuzz_db61 1500

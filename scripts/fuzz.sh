#!/usr/bin/env bash
# Builds the fuzz targets of the catalogue readers with clang and runs each for
# a bounded time. Each target starts from the sample catalogue's own entries and
# archive (written by the generator now, never stored), and its inputs may grow
# to the size of those seeds. Each target stops at a fixed input count or after
# 30 seconds, whichever comes first, from a fixed random seed.
#   BUILD_DIR     build folder (default build-fuzz)
#   FUZZ_SECONDS  a long run instead: each target for that many seconds, with
#                 no bound on the inputs (FUZZ_SECONDS=3600 scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# The generator of the seeds is an ordinary build of the project's tool.
VIMORA_PACKAGES+=(clang libclang-rt-14-dev)
vimora_install_deps

BUILD_DIR=${BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-30}
runs() { [ -n "${FUZZ_SECONDS:-}" ] && echo -1 || echo "$1"; }  # -1: no bound
cmake -S fuzz -B "$BUILD_DIR" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$BUILD_DIR" -j"$(nproc)"
cmake -S . -B "$BUILD_DIR/tools" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMORA_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR/tools" -j"$(nproc)" --target gen-sample-catalogue

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD_DIR/tools/gen-sample-catalogue" --out "$work/sample" >/dev/null
"$BUILD_DIR/fuzz_seeds" "$work/sample/db61.zip" "$work/fuzz_tables" "$work/fuzz_db61"

run() {  # target, runs
  local max_len
  max_len=$(find "$work/$1" -type f -printf '%s\n' | sort -n | tail -n 1)
  echo "$1: $(ls "$work/$1" | wc -l) seeds, inputs up to $max_len bytes"
  TMPDIR="$work" "$BUILD_DIR/$1" -seed=1 -runs="$2" -max_total_time="$SECONDS_EACH" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/$1-" "$work/$1" 2>"$work/$1.log" ||
    { tail -n 60 "$work/$1.log"; echo "$1: FAILED"; return 1; }
  grep -E '^#[0-9]+' "$work/$1.log" | tail -n 1
  tail -n 1 "$work/$1.log"
}
run fuzz_tables "$(runs 100000)"
run fuzz_db61 "$(runs 1500)"

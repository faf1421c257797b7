#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   BUILD_DIR  build folder (default build)
#   SANITIZE=1 build with AddressSanitizer and UndefinedBehaviorSanitizer
#   TSAN=1     build with ThreadSanitizer; only the tests whose code runs threads
#   WERROR=1   treat warnings as errors
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# The sanitizers' suppressions name glibc's functions (tzset_internal,
# __tls_get_addr): without its symbols they match nothing.
if [ "${SANITIZE:-0}" = 1 ] || [ "${TSAN:-0}" = 1 ]; then VIMORA_PACKAGES+=(libc6-dbg); fi
vimora_install_deps

BUILD_DIR=${BUILD_DIR:-build}
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ "${SANITIZE:-0}" = 1 ] && args+=(-DVIMORA_SANITIZE=ON -DVIMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
[ "${TSAN:-0}" = 1 ] && args+=(-DVIMORA_TSAN=ON -DVIMORA_BENCH=OFF)
[ "${WERROR:-0}" = 1 ] && args+=(-DVIMORA_WERROR=ON)
cmake -S . -B "$BUILD_DIR" "${args[@]}"
cmake --build "$BUILD_DIR" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
# use_tls=0: the leak checker of this toolchain crashes while it reads the
# thread-local blocks of a process that ran the catalogue's worker threads
# (a sanitizer fault, not ours); memory kept only through thread-locals of
# system libraries is then suppressed in lsan.supp.
export LSAN_OPTIONS=${LSAN_OPTIONS:-use_tls=0:suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Any report fails the test (exit status 66), also one from a child process.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/scripts/tsan.supp:halt_on_error=0:exitcode=66:second_deadlock_stack=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample catalogue beside the
# program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vimora_install_deps

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"
cmake --build "$BUILD_DIR" --target sample_catalogue

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under xvfb-run." >&2
  exec xvfb-run -a "$BUILD_DIR/vimora" "$@"
fi
exec "$BUILD_DIR/vimora" "$@"

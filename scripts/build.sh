#!/usr/bin/env bash
# Configures and builds the three trees: native (packtool, unit tests), win64 (run under wine),
# win32 (the 32-bit release build). The Windows builds use the native packtool to pack the
# example product, so native comes first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in native win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

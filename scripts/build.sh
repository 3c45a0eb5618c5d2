#!/usr/bin/env bash
# Configures and builds the three trees: native (packtool, unit tests), win64 (run under wine),
# win32 (the 32-bit release build). The Windows builds use the native packtool to pack the
# example product, so native comes first. Then installs the vendor's kit into dist/bin: packtool,
# the two setup stubs (setup-stub-x64.exe, setup-stub-x86.exe) and the two uninstallers
# (unstall-x64.exe, unstall-x86.exe).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in native win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
for preset in native win64 win32; do
  cmake --install "build/$preset" --prefix dist >/dev/null
done

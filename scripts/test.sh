#!/usr/bin/env bash
# All tests on a fresh machine: installs what is needed, builds everything, runs the native unit
# tests, then the wine tests of the x86_64 Windows build (each in a fresh prefix, with its own
# Xvfb display). The 32-bit build is compiled and linked by build.sh but cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh
ctest --preset native -j "$(nproc)"
ctest --preset win64

#!/usr/bin/env bash
# The main job on a fresh machine: installs the dependencies, builds the three trees (native
# packtool and tests, setup.exe for x86_64 and i686), then checks the example product's package
# that the x86_64 setup.exe carries with packtool: verification (digest, decompression, archive
# layout) and its listing, and installs the example with the 32-bit release setup.exe, then
# removes it again with the unstall.exe it carries and prints what remained (nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh

packtool=build/native/tools/packtool/packtool
package=build/win64/examples/ostravin.pkg
"$packtool" verify "$package"
"$packtool" list "$package"
echo "setup.exe (x86_64): build/win64/src/startup/setup.exe"
echo "setup.exe (i686):   build/win32/src/startup/setup.exe"

# Install the example product with the 32-bit (release) setup.exe under wine32 in its own root,
# in a throwaway prefix, and show what was installed ("--x64": the x86_64 setup.exe under wine64
# instead; "--interactive": through its pages, with screenshots in docs/).
./scripts/install_example.sh "$@"

#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Idempotent: packages that are
# already present are skipped by apt. Runs as root (CI) or through sudo.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config libgtest-dev googletest
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb xauth xdotool imagemagick fonts-wqy-microhei
  lzma-dev libstb-dev 7zip xz-utils hyperfine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# wine32 would replace the loader with one this kernel cannot run: never pull it in.
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q "install ok installed"; then
  echo "bootstrap: wine32 is installed; remove it (this machine cannot run 32-bit code)" >&2
  exit 1
fi
echo "bootstrap: done"

#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Idempotent: packages that are
# already present are skipped by apt. Runs as root (CI) or through sudo.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config libgtest-dev googletest
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb xauth xdotool imagemagick fonts-wqy-microhei jq
  lzma-dev libstb-dev 7zip xz-utils hyperfine locales
  debootstrap osslsigncode openssl
  clang libclang-rt-14-dev
)
# The benchmarks (bench/run.sh) also need the peer installer's builder: `bootstrap.sh --bench`.
if [ "${1:-}" = --bench ]; then
  packages+=(nsis)
fi
# debootstrap makes the separate root in which the 32-bit build runs (scripts/wine32-root.sh);
# osslsigncode signs setups (packtool make-setup --sign-cert), openssl makes the tests' throwaway
# certificates. clang with its runtime libraries (libclang-rt-14-dev holds libclang_rt.fuzzer and
# the sanitizer runtimes) builds the fuzz preset (scripts/fuzz.sh).

# wine maps file names and code page 936 through the Unix locale: zh_CN.UTF-8 must exist, or
# Chinese file names cannot be written by Windows programs under wine.
ensure_locale() {
  if locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    return 0
  fi
  $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
}

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale
  echo "bootstrap: all packages present"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# wine32 would replace the loader with one that some kernels cannot run: never pull it in here
# (the 32-bit lane has it inside its own root).
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q "install ok installed"; then
  echo "bootstrap: wine32 is installed on the machine; remove it (the 32-bit lane has its own root)" >&2
  exit 1
fi
ensure_locale
echo "bootstrap: done"

#!/usr/bin/env bash
# Installs the example product with the 32-bit release setup.exe (i686, under wine32 in the root
# of scripts/wine32-root.sh, made here if needed) or, with --x64, the x86_64 one under wine64, in
# a throwaway 64-bit prefix (its own Xvfb display), then prints what was installed: files,
# registry values, links, settings, manifest, uninstall entry and the programs the setup started;
# then uninstalls it with the product's own unstall.exe ("/s") and prints what remained (nothing).
# The 32-bit setup lands under "Program Files (x86)" and in the 32-bit registry view
# (WOW6432Node), as on 64-bit Windows; the summary reads the layout of the build it ran.
# The prefix is removed afterwards.
#   scripts/install_example.sh [--x64]                 unattended ("setup.exe /s")
#   scripts/install_example.sh [--x64] --interactive   through the three pages with the mouse
#                                                      (xdotool), saving screenshots in docs/
# Expects the trees that scripts/build.sh makes (build/native, build/win32, build/win64).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode="" build=win32 arch=i686
for arg in "$@"; do
  case $arg in
    --x64) build=win64 arch=x86_64 ;;
    --interactive) mode=$arg ;;
    *) echo "usage: install_example.sh [--x64] [--interactive]" >&2; exit 2 ;;
  esac
done

setup=$root/build/$build/src/startup/setup.exe
launch=$root/build/$build/tests/wine/tools/wine_launch.exe
packtool=$root/build/native/tools/packtool/packtool
product=$root/build/$build/examples/product
for f in "$setup" "$launch" "$packtool"; do
  [ -x "$f" ] || { echo "missing $f: run scripts/build.sh first" >&2; exit 1; }
done
[ "$arch" == x86_64 ] || scripts/wine32-root.sh >/dev/null

export SETUP_WINE_ARCH=$arch
template=$(mktemp -d /tmp/setup-template.XXXXXX)
trap 'rm -rf "$template"' EXIT
tests/wine/boot_template.sh "$template/prefix" >/dev/null
export WINE_TEMPLATE_PREFIX=$template/prefix SETUP_BUILD_DIR=$root/build/$build PACKTOOL=$packtool
echo "== setup.exe ($arch): build/$build/src/startup/setup.exe"

# The end of both ways: the product's uninstaller, unattended, and what it left.
uninstall_step='
  . "$0/tests/wine/uninstall/lib.sh"
  echo "== Uninstallation: unstall.exe /s"
  run_uninstaller /s; echo "unstall.exe exit code: $?"
  echo "== What remained of the product"
  left=$(remains); echo "${left:-  (nothing)}"'

if [ "$mode" == "--interactive" ]; then
  mkdir -p docs
  echo "== Interactive installation (screenshots in docs/)"
  tests/wine/run_in_prefix.sh bash -c '
    "$0/tests/wine/e2e/interactive.sh" "$1" "$2" "$3" "$4" "$0/docs" | grep -v "^ok:" || true
    "$0/tests/wine/e2e/summary.sh"
    SETUP_EXE=$1 LAUNCH_EXE=$2'"$uninstall_step" "$root" "$setup" "$launch" "$packtool" "$product"
  ls -l docs/options.png docs/progress.png docs/finish.png
else
  echo "== Unattended installation: setup.exe /s"
  tests/wine/run_in_prefix.sh bash -c '
    SETUP_EXE=$1 LAUNCH_EXE=$1
    . "$0/tests/wine/e2e/lib.sh"
    timeout 300 wine "$1" /s; echo "setup.exe exit code: $?"
    "$0/tests/wine/e2e/summary.sh"'"$uninstall_step" "$root" "$setup"
fi

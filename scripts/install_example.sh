#!/usr/bin/env bash
# Installs the example product with the x86_64 setup.exe under wine64 in a throwaway prefix (its
# own Xvfb display), then prints what was installed: files, registry values, links, settings,
# manifest, uninstall entry and the programs the setup started. The prefix is removed afterwards.
#   scripts/install_example.sh                 unattended ("setup.exe /s")
#   scripts/install_example.sh --interactive   through the three pages with the mouse (xdotool),
#                                              saving screenshots of them in docs/
# Expects the trees that scripts/build.sh makes (build/native, build/win64).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-}

setup=$root/build/win64/src/startup/setup.exe
launch=$root/build/win64/tests/wine/tools/wine_launch.exe
packtool=$root/build/native/tools/packtool/packtool
product=$root/build/win64/examples/product
for f in "$setup" "$launch" "$packtool"; do
  [ -x "$f" ] || { echo "missing $f: run scripts/build.sh first" >&2; exit 1; }
done

template=$(mktemp -d /tmp/setup-template.XXXXXX)
trap 'rm -rf "$template"' EXIT
tests/wine/boot_template.sh "$template/prefix" >/dev/null
export WINE_TEMPLATE_PREFIX=$template/prefix SETUP_BUILD_DIR=$root/build/win64 PACKTOOL=$packtool

if [ "$mode" == "--interactive" ]; then
  mkdir -p docs
  echo "== Interactive installation (screenshots in docs/)"
  tests/wine/run_in_prefix.sh bash -c '
    "$0/tests/wine/e2e/interactive.sh" "$1" "$2" "$3" "$4" "$0/docs" | grep -v "^ok:" || true
    "$0/tests/wine/e2e/summary.sh"' "$root" "$setup" "$launch" "$packtool" "$product"
  ls -l docs/options.png docs/progress.png docs/finish.png
else
  echo "== Unattended installation: setup.exe /s"
  tests/wine/run_in_prefix.sh bash -c '
    SETUP_EXE=$1 LAUNCH_EXE=$1
    . "$0/tests/wine/e2e/lib.sh"
    timeout 300 wine "$1" /s; echo "setup.exe exit code: $?"
    "$0/tests/wine/e2e/summary.sh"' "$root" "$setup"
fi

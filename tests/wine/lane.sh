#!/usr/bin/env bash
# The wine lane a test runs in, sourced by the scripts that set up wine for tests
# (run_in_prefix.sh, boot_template.sh, scripts/install_example.sh).
#
# SETUP_WINE_ARCH names the build under test: x86_64 (the default; the machine's own wine64) or
# i686 (the 32-bit release build; wine32 inside the root that scripts/wine32-root.sh makes,
# entered through scripts/wine32-run.sh). Both run in a 64-bit prefix, as on 64-bit Windows, so
# a 32-bit program sees "C:\Program Files (x86)" for CSIDL 38 and 43 and reads and writes
# HKLM\SOFTWARE through the 32-bit registry view (HKLM\SOFTWARE\WOW6432Node in the 64-bit one).
# Exported for the tests:
#   LANE_PROGRAM_FILES   "Program Files" or "Program Files (x86)", the folder under C:\
#   LANE_REG_VIEW        /reg:64 or /reg:32: the registry view of the build, for "wine reg". (wine
#                        8's 64-bit reg.exe reads keys under the literal WOW6432Node path, but a
#                        value added there does not read back: name the view instead.)
#   LANE_PE_MACHINE      the PE machine type every program run by wine must have (8664 or 14c)
export SETUP_WINE_ARCH=${SETUP_WINE_ARCH:-x86_64}
case $SETUP_WINE_ARCH in
  x86_64)
    export LANE_PROGRAM_FILES='Program Files' LANE_REG_VIEW=/reg:64 LANE_PE_MACHINE=8664 ;;
  i686)
    export LANE_PROGRAM_FILES='Program Files (x86)' LANE_REG_VIEW=/reg:32 LANE_PE_MACHINE=14c ;;
  *)
    echo "lane.sh: unknown SETUP_WINE_ARCH '$SETUP_WINE_ARCH' (x86_64 or i686)" >&2
    exit 2 ;;
esac

# lane_enter <dir>: puts wine, wineserver and winepath of this lane first on PATH, as links in
# <dir> (made if needed) to lane_wine.sh, which checks each program's machine type. The 32-bit
# lane fails here, with the reason, when its root cannot be entered.
lane_enter() {
  local tool here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  if [ "$SETUP_WINE_ARCH" == i686 ]; then
    "$here/../../scripts/wine32-run.sh" true || return 1
  fi
  mkdir -p "$1"
  for tool in wine wineserver winepath; do
    ln -sfn "$here/lane_wine.sh" "$1/$tool"
  done
  export PATH="$1:$PATH"
}

#!/usr/bin/env bash
# Boots the template wine prefix that every wine test copies (booting one takes ~15 s; a copy
# takes well under a second). Usage: boot_template.sh <prefix-dir>
# Its windows are unmanaged (HKCU\Software\Wine\X11 Driver, Managed=N): no window manager runs
# on the tests' displays, and a managed window that hides or shows makes wine wait about 2 s for
# one. A test that needs the managed behaviour sets Managed=Y in its own copy and says why.
# The prefix is booted by the wine of the lane that SETUP_WINE_ARCH names (lane.sh): the 32-bit
# lane's prefix is a 64-bit one with the 32-bit part (syswow64) that the machine's wine64 lacks.
set -euo pipefail
prefix=$1
# The stamp names what the prefix was booted with: a template from before is booted again.
stamp="unmanaged windows"
if [ -f "$prefix/.booted" ] && [ "$(cat "$prefix/.booted")" = "$stamp" ]; then
  exit 0
fi
. "$(dirname "$0")/lane.sh"
lane_bin=$(mktemp -d /tmp/setup-wine-bin.XXXXXX)
trap 'rm -rf "$lane_bin"' EXIT
lane_enter "$lane_bin"
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset DISPLAY
wine wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
if ! grep -q '^"Managed"="N"' "$prefix/user.reg"; then
  echo "the template prefix did not take Managed=N" >&2
  exit 1
fi
# wine links the user's Desktop, Documents and the like to the Unix home folder: make them real
# folders inside the prefix so that what a test installs (links, files) never leaves it.
# (Templates sits deeper, under AppData, so every link below users/ is replaced.)
find "$prefix/drive_c/users" -type l | while read -r link; do
  rm "$link"
  mkdir -p "$link"
done
echo "$stamp" >"$prefix/.booted"
echo "wine template prefix ready: $prefix"

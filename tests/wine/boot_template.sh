#!/usr/bin/env bash
# Boots the template wine prefix that every wine test copies (booting one takes ~15 s; a copy
# takes well under a second). Usage: boot_template.sh <prefix-dir>
# The prefix is booted by the wine of the lane that SETUP_WINE_ARCH names (lane.sh): the 32-bit
# lane's prefix is a 64-bit one with the 32-bit part (syswow64) that the machine's wine64 lacks.
set -euo pipefail
prefix=$1
if [ -f "$prefix/.booted" ]; then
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
wineserver -w
# wine links the user's Desktop, Documents and the like to the Unix home folder: make them real
# folders inside the prefix so that what a test installs (links, files) never leaves it.
# (Templates sits deeper, under AppData, so every link below users/ is replaced.)
find "$prefix/drive_c/users" -type l | while read -r link; do
  rm "$link"
  mkdir -p "$link"
done
touch "$prefix/.booted"
echo "wine template prefix ready: $prefix"

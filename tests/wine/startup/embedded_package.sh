#!/usr/bin/env bash
# The setup loads the package it carries, verifies and decompresses it: started unattended with
# the exact command line '/S /d="C:\A B"' (switch in upper case, folder quoted), it writes the
# sample product's files unchanged under C:\A B\Corbelwick and exits with 0.
# Usage: embedded_package.sh <setup.exe> <wine_launch.exe> <sample product folder>
set -uo pipefail
setup=$1 launch=$2 product=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

timeout 180 wine "$launch" "$(winepath -w "$setup")" '/S /d="C:\A B"' >/dev/null 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"

target="$WINEPREFIX/drive_c/A B/Corbelwick"
for f in readme.txt Data/notes.txt; do
  if cmp -s "$product/InstallDir/$f" "$target/$f"; then echo "ok: $f"; else fail "$f missing or different in $target"; fi
done
# "$Common Files" is CSIDL 43: under "Program Files (x86)" for the 32-bit build (lane.sh).
shared="$WINEPREFIX/drive_c/$LANE_PROGRAM_FILES/Common Files/Corbelwick/shared.txt"
if cmp -s "$product/Common Files/Corbelwick/shared.txt" "$shared"; then echo "ok: shared.txt"; else fail "$shared missing or different"; fi
exit $status

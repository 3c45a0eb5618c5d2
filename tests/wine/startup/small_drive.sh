#!/usr/bin/env bash
# Space as the disk counts it: 4,000 files of 100 bytes (400 KB by their bytes, 16 MB in 4 KiB
# pages) on a 12 MiB tmpfs mapped as drive E: end an unattended run with NotEnoughSpace (7) after
# the message, with nothing written on the drive; on a 24 MiB one they install.
# Usage: small_drive.sh <setup stub.exe> <wine_launch.exe> <packtool>
# Exits 77 (skipped) where no tmpfs can be mounted (not root).
STUB=$1 LAUNCH_EXE=$2 PACKTOOL=$3
work=$(mktemp -d)
drive=$work/drive
mkdir -p "$drive" "$work/product/InstallDir"
cleanup() {
  umount "$drive" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/e:"
  rm -rf "$work"
}
trap cleanup EXIT
mount -t tmpfs -o size=12m tmpfs "$drive" 2>/dev/null || { echo "no tmpfs can be mounted here: skipped"; exit 77; }
umount "$drive"

filler=$(printf '%100s' '')
for i in $(seq 1 4000); do printf '%s' "$filler" >"$work/product/InstallDir/f$i.txt"; done
"$PACKTOOL" make-setup "$work/product" --stub "$STUB" --version 1.0 -o "$work/setup.exe" >/dev/null ||
  { echo "FAIL: make-setup" >&2; exit 1; }
SETUP_EXE=$work/setup.exe PRODUCT_DIR=$work/product
. "$(dirname "$0")/../e2e/lib.sh"
[ "$(head -c 2 "$SETUP_EXE")" == MZ ] || { echo "not a Windows program: $SETUP_EXE" >&2; exit 1; }
ln -sfn "$drive" "$WINEPREFIX/dosdevices/e:"

# The wineserver opens the files its programs write; in the 32-bit lane it lives in the mount
# namespace of the wine command that started it, which keeps the drive as it was then. So every
# change of the drive ends the running wineserver, and the next wine command starts one that sees it.
new_wineserver() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
}

new_wineserver
mount -t tmpfs -o size=12m tmpfs "$drive"
start_setup '/s /d=E:\App'
answer_box Return >/dev/null || fail "12 MiB: no message box"
wait_setup 120
check "12 MiB: exit code" "$?" 7
check "12 MiB: nothing written" "$(find "$drive" -mindepth 1 -print)" ""
new_wineserver
umount "$drive"

mount -t tmpfs -o size=24m tmpfs "$drive"
run_setup '/s /d=E:\App'
check "24 MiB: exit code" "$?" 0
check "24 MiB: every file" "$(find "$drive/App/Corbelwick" -name 'f*.txt' -size 100c | wc -l)" 4000
finish

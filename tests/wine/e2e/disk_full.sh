#!/usr/bin/env bash
# An upgrade that runs out of space half-way. The product is installed on a small drive (a
# tmpfs that this test mounts and maps as wine's T:), which is then filled up to leave about half
# the room the new files need. The upgrade, unattended, ends with exit 16 (WriteFailed) after its
# message, and is undone: every earlier file, the settings file, the manifest and the
# registration are as they were. With room again, the next run completes it.
# Needs the right to mount (root): without it the test is skipped (exit 77) and says so.
# Usage: disk_full.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

mnt=$(mktemp -d /tmp/setup-small-drive.XXXXXX)
mounted=no
cleanup() {
  # Wine's processes may still hold files there: they go first.
  wineserver -k >/dev/null 2>&1 || true
  rm -f "$WINEPREFIX/dosdevices/t:"
  if [ "$mounted" = yes ]; then umount "$mnt" 2>/dev/null || umount -l "$mnt"; fi
  rmdir "$mnt" 2>/dev/null || true
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=64m,mode=0777 tmpfs "$mnt" 2>/dev/null; then
  echo "SKIP: this test needs to mount a tmpfs (run it as root); mount was refused here"
  exit 77
fi
mounted=yes
ln -s "$mnt" "$WINEPREFIX/dosdevices/t:"
# The wineserver opens the files its programs write; in the 32-bit lane it lives in the mount
# namespace of the wine command that started it, which does not see a drive mounted since. End it:
# the next wine command starts one that sees the drive.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1

# The product's files (without the filler) with their digests, and the registry keys the setup
# writes.
state() {
  (cd "$mnt" && find Corbelwick -printf '%y %p\n' | sort && find Corbelwick -type f -exec md5sum {} + | sort -k2)
  reg_forget
  local key
  for key in "$UNINSTALL_KEY" "$SETUP_KEY" "$EXAMPLE_KEY"; do
    echo "== $key"
    reg_dump "$key"
  done
}
avail_kib() { df -k --output=avail "$mnt" | tail -n1 | tr -d ' '; }

run_setup '/s /d=T:\'
check "first installation on the small drive" "$?" 0
old="$mnt/Corbelwick"
[ -f "$old/QnMgr.exe" ] || { fail "no first installation"; finish; }
set_setting "$old/Data/User.dat" MainVersion 0.9

# Leave half the room the product takes (in the drive's blocks).
product_kib=$(du -sk "$old" | cut -f1)
fill_kib=$(($(avail_kib) - product_kib / 2))
[ "$fill_kib" -gt 0 ] || { fail "the drive is already too full"; finish; }
fallocate -l "$((fill_kib * 1024))" "$mnt/filler" || { fail "could not fill the drive"; finish; }
echo "product ${product_kib} KiB, left free $(avail_kib) KiB"

before=$(state)
start_setup '/s'
answer_box Return 180 >/dev/null || fail "upgrade: no message"
wait_setup 240
check "upgrade: exit code" "$?" 16
after=$(state)
check "upgrade: files, settings, manifest and registration as they were" "$after" "$before"
[ "$after" == "$before" ] || diff <(echo "$before") <(echo "$after") >&2
check "upgrade: no new or aside names left" \
  "$(find "$old" -regextype posix-extended -regex '.*\.(new|tmp)[0-9]*' | head -n3)" ""

rm -f "$mnt/filler"
run_setup '/s'
check "with room again: exit code" "$?" 0
check "with room again: version recorded" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" "1.0"
finish

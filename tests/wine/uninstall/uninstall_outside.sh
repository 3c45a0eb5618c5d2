#!/usr/bin/env bash
# A manifest edited to list files outside the install folder and the macro folders (straight, and
# through ".."): the uninstaller removes nothing there, removes the product, and ends with the
# code for refused entries.
# Usage: uninstall_outside.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> <unstall.exe>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 UNINSTALL_EXE=$5
. "$(dirname "$0")/lib.sh"

install_example
mkdir -p "$drive_c/outside"
echo precious >"$drive_c/outside/keep.txt"
echo precious >"$drive_c/outside/keep2.txt"
manifest_file="$pf_dir/Uninstall.dat"
# Into the [Files] section, before the [RegPath] heading, as the setup would have written them.
export OUTSIDE1='C:\outside\keep.txt' OUTSIDE2="$pf_win\\Corbelwick\\..\\..\\outside\\keep2.txt"
awk '/^\[RegPath\]\r$/ { printf "%s\r\n%s\r\n", ENVIRON["OUTSIDE1"], ENVIRON["OUTSIDE2"] } { print }' \
  "$manifest_file" >"$manifest_file.new" && mv "$manifest_file.new" "$manifest_file"
check "manifest edited" "$(manifest "$pf_dir" | grep -c 'outside')" 2

run_uninstaller /s
check "unstall.exe /s exit code" "$?" "$EXIT_ENTRIES_REFUSED"
check "outside file kept" "$(cat "$drive_c/outside/keep.txt")" precious
check "outside file through .. kept" "$(cat "$drive_c/outside/keep2.txt")" precious
check "the product is gone" "$(remains)" ""
finish

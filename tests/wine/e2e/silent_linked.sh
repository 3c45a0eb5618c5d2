#!/usr/bin/env bash
# Unattended installation into a folder whose "Data" is a link (a Unix symbolic link in the
# prefix, a reparse point to wine) to a folder elsewhere: nothing is written through it; the first
# file below Data fails the run (exit 16 after its message), which takes back every file it wrote
# beside it: the folder holds the link alone, and nothing is registered.
# Usage: silent_linked.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

target="$drive_c/Linked/Corbelwick"
elsewhere="$drive_c/Elsewhere"
mkdir -p "$target" "$elsewhere"
ln -s "$elsewhere" "$target/Data"

start_setup '/s /d="C:\Linked"'
answer_box Return >/dev/null || fail "no message"
wait_setup 240
check "exit code" "$?" 16
check "nothing written through the link" "$(find "$elsewhere" -mindepth 1 | head -n3)" ""
check "the link stays" "$([ -L "$target/Data" ] && echo yes)" yes
check "the folder holds the link alone" "$(cd "$target" && find . -mindepth 1 | sort | tr '\n' ' ')" "./Data "
check "nothing registered" "$(reg_value "$SETUP_KEY" InstallPath)" ""
finish

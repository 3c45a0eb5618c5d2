#!/usr/bin/env bash
# Unattended installation into a folder whose "Data" is a link (a Unix symbolic link in the
# prefix, a reparse point to wine) to a folder elsewhere: nothing is written through it, neither
# the package's files below Data nor the settings file; they are listed in the manifest like any
# failed write, and every other file is installed.
# Usage: silent_linked.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

target="$drive_c/Linked/Corbelwick"
elsewhere="$drive_c/Elsewhere"
mkdir -p "$target" "$elsewhere"
ln -s "$elsewhere" "$target/Data"

run_setup '/s /d="C:\Linked"'
code=$?
check "setup ended" "$([ "$code" != 124 ] && echo yes)" yes
check "nothing written through the link" "$(find "$elsewhere" -mindepth 1 | head -n3)" ""
check "the link stays" "$([ -L "$target/Data" ] && echo yes)" yes
check "program installed beside it" "$(cmp -s "$PRODUCT_DIR/InstallDir/QnMgr.exe" "$target/QnMgr.exe" && echo yes)" yes
listed=$(manifest "$target")
check "settings file listed" "$(grep -cxF 'C:\Linked\Corbelwick\Data\User.dat' <<<"$listed")" 1
check "cache files listed" "$(grep -cF 'C:\Linked\Corbelwick\Data\Cache\' <<<"$listed")" \
  "$(find "$PRODUCT_DIR/InstallDir/Data/Cache" -type f | wc -l)"
check "InstallPath" "$(reg_value "$SETUP_KEY" InstallPath)" 'C:\Linked\Corbelwick\'
finish

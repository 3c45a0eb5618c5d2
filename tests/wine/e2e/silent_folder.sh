#!/usr/bin/env bash
# "/s /d="C:\Some Folder"" with the command line exactly as typed: the product lands in
# C:\Some Folder\Corbelwick\ and is recorded there.
# Usage: silent_folder.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

run_setup '/s /d="C:\Some Folder"'
check "exit code" "$?" 0
target="$drive_c/Some Folder/Corbelwick"
check "program in the chosen folder" "$(cmp -s "$PRODUCT_DIR/InstallDir/QnMgr.exe" "$target/QnMgr.exe" && echo yes)" yes
check "nothing in Program Files" "$([ -e "$pf_dir" ] && echo exists)" ""
check "InstallPath" "$(reg_value "$SETUP_KEY" InstallPath)" 'C:\Some Folder\Corbelwick\'
check "UninstallString" "$(reg_value "$UNINSTALL_KEY" UninstallString)" '"C:\Some Folder\Corbelwick\unstall.exe"'
check "manifest in the chosen folder" "$(manifest "$target" | head -n1)" "[Files]"
finish

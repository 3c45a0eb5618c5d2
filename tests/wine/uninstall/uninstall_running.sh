#!/usr/bin/env bash
# A product program still running when the uninstaller comes (the [Uninstall] commands do not stop
# it): its file is moved aside and scheduled for deletion at the restart, with its folder; all the
# rest goes, and the run ends with the code that says so.
# Usage: uninstall_running.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> <unstall.exe>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 UNINSTALL_EXE=$5
. "$(dirname "$0")/lib.sh"

install_example
wine "$pf_win\\Corbelwick\\QnMgr.exe" -sleep 120000 >/dev/null 2>&1 &
running=$!
sleep 3

run_uninstaller /s
check "unstall.exe /s exit code" "$?" "$EXIT_REMOVED_AT_RESTART"
check "the running program's name is free" "$([ -e "$pf_dir/QnMgr.exe" ] && echo there)" ""
check "moved aside" "$([ -f "$pf_dir/QnMgr.exe.tmp" ] && echo yes)" yes
pending=$(pending_deletes)
check_match "scheduled for the restart" "$pending" 'Corbelwick\\QnMgr\.exe\.tmp'
check_match "its folder after it" "$pending" 'QnMgr\.exe\.tmp\\0.*\\Corbelwick\\0'
check "nothing else remains" "$(remains)" "C:/$pf_name/Corbelwick
C:/$pf_name/Corbelwick/QnMgr.exe.tmp"
kill "$running" 2>/dev/null
finish

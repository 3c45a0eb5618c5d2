#!/usr/bin/env bash
# Install the example product unattended, add a file of the user's, then "unstall.exe /s" with a
# log (which names what went, and the exit code): the
# [Uninstall] commands ran, no product file, key, value, link or uninstall entry remains, the
# user's file and its folder stay, and a second run reports that nothing is installed.
# Usage: uninstall_silent.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> <unstall.exe>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 UNINSTALL_EXE=$5
. "$(dirname "$0")/lib.sh"

install_example
check "installed: the product's keys" "$(reg_key_exists "$EXAMPLE_KEY\\components" && echo yes)" yes
echo "my notes" >"$pf_dir/Data/mine.txt"
clear_fixture_log

# wine quotes an argument with a blank: the uninstaller sees "/log=C:\uninstall log.txt".
run_uninstaller "/S" '/log=C:\uninstall log.txt'
check "unstall.exe /s exit code" "$?" "$EXIT_REMOVED"
# Its log: what it removed, and the exit code last.
ulog=$(tail -c +4 "$drive_c/uninstall log.txt" 2>/dev/null | tr -d '\r' | cut -c22-)
check "log: the program file" "$(grep -cxF "file deleted: \"$pf_win\\Corbelwick\\QnMgr.exe\"" <<<"$ulog")" 1
check "log: the setup's key" "$(grep -ciF 'registry key deleted: "HKEY_LOCAL_MACHINE\Software\Corbelwick\Setup"' <<<"$ulog")" 1
check "log: the exit code last" "$(tail -n1 <<<"$ulog")" "exit code: Removed (0)"
check_started QnTray.exe "-quit" hidden
check_started QnSvcMgr.exe "-uninstall -hide" hidden
check "what remains" "$(remains)" "C:/$pf_name/Corbelwick
C:/$pf_name/Corbelwick/Data
C:/$pf_name/Corbelwick/Data/mine.txt"
check "the user's file is intact" "$(cat "$pf_dir/Data/mine.txt")" "my notes"
check "nothing waits for a restart" "$(pending_deletes | grep -ci corbelwick)" 0

# A second run (the uninstaller put back into the folder that stayed) finds nothing to do.
cp "$UNINSTALL_EXE" "$pf_dir/unstall.exe"
reg_forget
timeout 120 wine "$uninstaller_win" /s >/dev/null 2>&1
check "second run exit code" "$?" "$EXIT_NOTHING_INSTALLED"
check "the second run removed nothing" "$(cat "$pf_dir/Data/mine.txt")" "my notes"
finish

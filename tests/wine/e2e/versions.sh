#!/usr/bin/env bash
# An earlier installation of the example product in C:\Old Place\Corbelwick\, then:
#  - older version installed, unattended: the running product is asked to stop, the files go
#    into the old folder without any question or check;
#  - same version, answered No: nothing changes; answered Yes: reinstalled in the old folder;
#  - newer version installed: refused with a message, also unattended.
# Usage: versions.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

run_setup '/s /d="C:\Old Place"'
check "first installation" "$?" 0
old="$drive_c/Old Place/Corbelwick"
settings="$old/Data/User.dat"
[ -f "$old/QnMgr.exe" ] || { fail "no first installation"; finish; }

# Forget what the first run did, so each step's own effects show.
reset_marks() {
  rm -f "$old/readme.txt" "$old/Uninstall.dat"
  clear_fixture_log
}

# Older version installed, unattended.
set_setting "$settings" MainVersion 0.9
reset_marks
run_setup '/s'
check "upgrade: exit code" "$?" 0
check "upgrade: files into the old folder" "$([ -f "$old/readme.txt" ] && echo yes)" yes
check "upgrade: nothing in Program Files" "$([ -e "$pf_dir" ] && echo exists)" ""
check_started QnSvcMgr.exe "-uninstall -hide" hidden
check_started QnTray.exe "-quit" hidden
check "upgrade: version recorded" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" "1.0"

# Same version, answered No, then Yes.
reset_marks
start_setup ''
answer_box n >/dev/null || fail "same version: no question"
wait_setup 60
check "same version, No: exit code" "$?" 5
check "same version, No: nothing written" "$([ -f "$old/readme.txt" ] && echo yes)" ""
check "same version, No: nothing stopped" "$(fixture_log QnTray.exe)" ""

start_setup ''
answer_box y >/dev/null || fail "same version: no question"
main=$(wait_main 60) || fail "same version, Yes: no main window"
wait_file "$old/Uninstall.dat" 120 || fail "same version, Yes: not installed"
sleep 1
click "$main" 439 362  # finish button
wait_setup 60
check "same version, Yes: exit code" "$?" 0
check "same version, Yes: files into the old folder" "$([ -f "$old/readme.txt" ] && echo yes)" yes
check_started QnTray.exe "-quit" hidden

# Newer version installed: refused, also unattended.
set_setting "$settings" MainVersion 2.0
reset_marks
start_setup '/s'
answer_box Return >/dev/null || fail "newer version: no message"
wait_setup 60
check "newer version: exit code" "$?" 4
check "newer version: nothing written" "$([ -f "$old/readme.txt" ] && echo yes)" ""
check "newer version: nothing stopped" "$(fixture_log QnTray.exe)" ""
finish

#!/usr/bin/env bash
# The uninstaller with its windows: the question in the setup's message box; "No" removes nothing
# and ends with the code for it; "Yes" removes the product and ends with the finish message.
# Usage: uninstall_interactive.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> <unstall.exe>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 UNINSTALL_EXE=$5
. "$(dirname "$0")/lib.sh"

# start_uninstaller: in the background; UNINSTALL_PID is wine's pid.
start_uninstaller() {
  reg_forget
  wine "$uninstaller_win" >/dev/null 2>&1 &
  UNINSTALL_PID=$!
}

# wait_uninstaller: its exit code (124 when it has not ended within 120 s).
wait_uninstaller() {
  SETUP_PID=$UNINSTALL_PID wait_setup 120
}
# next_box <window id> <key>: waits for a message box other than the given one and answers it.
next_box() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name 'MsgBoxForm' 2>/dev/null | grep -vx "$1" | head -n1)
    if [ -n "$id" ]; then
      sleep 0.5
      xdotool key --window "$id" "$2" >/dev/null 2>&1
      return 0
    fi
    sleep 0.2
  done
  return 1
}

install_example

start_uninstaller
answer_box n >/dev/null || fail "no question"
wait_uninstaller
check "answered No: exit code" "$?" 3
check "answered No: the product stays" "$([ -f "$pf_dir/QnMgr.exe" ] && [ -f "$pf_dir/Uninstall.dat" ] && echo yes)" yes

start_uninstaller
question=$(answer_box y) || fail "no question"
next_box "$question" Return || fail "no finish message"
wait_uninstaller
check "answered Yes: exit code" "$?" "$EXIT_REMOVED"
for _ in $(seq 1 150); do
  [ -e "$pf_dir/unstall.exe" ] || break
  sleep 0.2
done
check "answered Yes: nothing remains" "$(remains)" ""
finish

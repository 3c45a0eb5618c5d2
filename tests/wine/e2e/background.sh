#!/usr/bin/env bash
# Background mode: "后台安装" on the progress page hides the window and shows the notification
# icon; the installation goes on behind it; a click on the icon brings the window back (on the
# finish page by then); the icon is gone when the setup ends.
# Usage: background.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

start_setup ''
main=$(wait_main 90) || { fail "no main window"; finish; }
sleep 1
click "$main" 207 294          # install
click "$main" 439 366          # 后台安装
wait_main_gone 20 && pass "window hidden" || fail "window still shown"

# Wine shows notification icons in its own tray window when the desktop has no tray of its own.
tray=""
for _ in $(seq 1 100); do
  tray=$(xdotool search --onlyvisible --name 'Wine System Tray' 2>/dev/null | head -n1)
  [ -z "$tray" ] && tray=$(xdotool search --onlyvisible --class 'Shell_TrayWnd|systray' 2>/dev/null | head -n1)
  [ -n "$tray" ] && break
  sleep 0.2
done
if [ -z "$tray" ]; then
  fail "no tray window found"
  xdotool search --onlyvisible --name '.*' 2>/dev/null | while read -r w; do echo "  window $w: $(xdotool getwindowname "$w")"; done
else
  pass "tray window"
  wait_file "$pf_dir/Uninstall.dat" 120 && pass "installed while hidden" || fail "not installed"
  check "window still hidden" "$(main_window)" ""
  click "$tray" 8 8 3            # right click on the first icon
  main=$(wait_main 20) && pass "window back" || fail "window not back"
  click "$main" 439 362          # finish
fi
wait_setup 60
check "exit code" "$?" 0
finish

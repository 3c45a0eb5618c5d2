#!/usr/bin/env bash
# The setup driven through its pages with the mouse, as a user would:
#  untick the agreement and press install (message, nothing starts); tick it and install (the
#  progress page); the finish page with its partner check box, since the example product carries
#  Pellinor\PellinorSetup.exe; the finish button starts the queued programs and the partner setup.
# Also checks the window's cut corners against the desktop behind them.
# Usage: interactive.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> [screenshot folder]
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 SHOTS=${5:-}
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d "$WINEPREFIX/e2e.XXXXXX")
shots=${SHOTS:-$work}
mkdir -p "$shots"
pictures="${SETUP_BUILD_DIR:-$(dirname "$SETUP_EXE")/../..}/assets"
bk_finish=$(find "$pictures" -maxdepth 1 -iname bk_finish.png | head -n1)

start_setup ''
main=$(wait_main 90) || { fail "no main window"; finish; }
pass "main window shown"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$main")"  # X, Y, WIDTH, HEIGHT
check "window size" "${WIDTH}x${HEIGHT}" "550x400"
import -window root "$work/desktop_with_window.png"
shot "$main" "$shots/options.png"

# Agreement unticked: the message, then still the options page and nothing written.
click "$main" 57 375
click "$main" 207 294
answer_box Return >/dev/null && pass "agreement message" || fail "no agreement message"
wait_no_window 'MsgBoxForm' 20
sleep 1
check "nothing installed without the agreement" "$([ -e "$pf_dir" ] && echo exists)" ""

# Ticked: the progress page, then the finish page.
click "$main" 57 375
click "$main" 207 294
sleep 1
shot "$main" "$shots/progress.png"
wait_file "$pf_dir/Uninstall.dat" 120 && pass "installed" || fail "not installed"
sleep 1.5
shot "$main" "$shots/finish.png"

# The partner check box covers its part of the finish page's background.
convert "$shots/finish.png" -crop 122x17+43+353 +repage "$work/partner_shown.png"
convert "$bk_finish" -background white -flatten -crop 122x17+43+353 +repage "$work/partner_background.png"
differs=$(compare -metric AE "$work/partner_shown.png" "$work/partner_background.png" null: 2>&1 | cut -d' ' -f1)
check_match "partner check box shown" "${differs:-0}" '^[1-9][0-9]*$'

# Finish: the queued programs and the partner setup start, the setup ends.
click "$main" 439 362
wait_setup 60
check "exit code" "$?" 0
check_started QnSvcMgr.exe "-hide" hidden
check_started QnTray.exe "" hidden
check_started PellinorSetup.exe "" any
sleep 1

# Outline: the three pixels cut off each corner show the desktop as it is without the window.
import -window root "$work/desktop.png"
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info: 2>/dev/null; }
for p in 0,0 1,0 0,1 548,0 549,0 549,1 0,399 1,399 0,398 548,399 549,399 549,398; do
  x=$((X + ${p%,*})) y=$((Y + ${p#*,}))
  check "outline pixel $p is outside" "$(pixel "$work/desktop_with_window.png" $x $y)" "$(pixel "$work/desktop.png" $x $y)"
done
inside_same=0
for p in 2,0 1,1 547,0 548,1; do
  x=$((X + ${p%,*})) y=$((Y + ${p#*,}))
  [ "$(pixel "$work/desktop_with_window.png" $x $y)" == "$(pixel "$work/desktop.png" $x $y)" ] && inside_same=$((inside_same + 1))
done
check "pixels next to the cut corners belong to the window" "$inside_same" 0
finish

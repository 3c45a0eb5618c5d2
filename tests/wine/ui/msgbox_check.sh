#!/usr/bin/env bash
# Message box under wine: every kind answered by keys (keys), by clicks on its buttons (clicks),
# and the window's outline in a screenshot compared pixel by pixel with the box's own rendering
# (outline). Runs inside run_in_prefix.sh (WINEPREFIX, DISPLAY set).
# Usage: msgbox_check.sh keys|clicks|outline
set -uo pipefail
mode=$1
exe="$SETUP_BUILD_DIR/tests/wine/ui/msgbox_wine_check.exe"
work=$(mktemp -d /tmp/msgbox-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# The prefix's windows are unmanaged (boot_template.sh): with no window manager, wine would
# otherwise wait for one (about ten seconds) whenever a window that the user clicked is hidden.

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Starts the box (kind, message, [rendering]) in the background once no earlier box is on the
# screen; sets pid and win (the X window id of the visible box). The message goes through a UTF-8
# file.
start_box() {
  local kind=$1 text=$2
  shift 2
  for _ in $(seq 1 100); do
    [ -z "$(xdotool search --onlyvisible --name '^MsgBoxForm$' 2>/dev/null)" ] && break
    sleep 0.1
  done
  printf '%b' "$text" >"$work/msg.txt"
  wine "$exe" "$kind" "@Z:$work/msg.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  win=""
  for _ in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --name '^MsgBoxForm$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { fail "no box window for kind $kind"; cat "$work/err.txt"; kill "$pid" 2>/dev/null; return 1; }
  sleep 0.5  # first paint
}

# Waits for the box's process and checks its answer.
expect_answer() {
  local want=$1 what=$2 i
  for i in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: the box did not close"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return
  fi
  wait "$pid"
  local rc=$?
  local got
  got=$(sed -n 's/^answer=\([0-9]*\).*/\1/p' "$work/out.txt" | tr -d '\r')
  if [ "$got" != "$want" ] || [ "$rc" != "$want" ]; then
    fail "$what: answer '$got' (exit $rc), want $want"
  else
    echo "ok: $what -> $got"
  fi
}

geometry() {  # sets X Y W H of the box window
  eval "$(xdotool getwindowgeometry --shell "$win")"
  X=$X Y=$Y W=$WIDTH H=$HEIGHT
}

case "$mode" in
keys)
  # kind, keys sent (xdotool names, blank-separated), answer
  while IFS='|' read -r kind keys want what; do
    [ -z "$kind" ] && continue
    # Keys reach the box as synthetic events, which a box still being mapped on a busy machine
    # can miss: a row that fails is tried once more, and only a second failure counts (a wrong
    # answer from the box itself fails both times).
    for attempt in 1 2; do
      before=$failures
      if start_box "$kind" "请您选择用户许可协议复选框，否则无法继续安装！"; then
        for k in $keys; do
          xdotool key --window "$win" "$k"
          sleep 0.3
        done
        expect_answer "$want" "$what"
      fi
      [ "$failures" -eq "$before" ] && break
      if [ "$attempt" -eq 1 ]; then
        failures=$before
        echo "retry: $what"
      fi
    done
  done <<'ROWS'
0x40|Return|1|information OK box, Enter
0x30|space|1|warning OK box, Space
0x41|Escape|2|OK/Cancel box, Escape
0x31|Return|1|warning OK/Cancel box, Enter
0x24|y|6|question box, y
0x24|N|7|question box, N
0x24|Escape|2|question box, Escape
0x40|y n Escape|2|OK box ignores Y and N
0x99|Return Escape|2|unknown kind: Enter does nothing, Escape answers 2
ROWS
  ;;
clicks)
  # kind, point inside the box (x,y) at 388x156, answer
  while IFS='|' read -r kind px py want what; do
    [ -z "$kind" ] && continue
    start_box "$kind" "安装新版本将覆盖旧版本，是否继续？" || continue
    geometry
    xdotool mousemove --sync $((X + px)) $((Y + py))
    sleep 0.2
    xdotool click 1
    expect_answer "$want" "$what"
  done <<'ROWS'
0x40|193|115|1|OK button
0x41|241|115|2|Cancel button
0x24|146|115|6|Yes button
0x24|241|115|7|No button
0x24|371|9|2|close button
ROWS
  ;;
outline)
  start_box 0x30 '抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！' "Z:$work/rendering.png" || exit 1
  geometry
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${W}x${H}+${X}+${Y}" +repage "$work/shot.png"
  shots="$SETUP_BUILD_DIR/msgbox-shots"
  mkdir -p "$shots"
  cp "$work/shot.png" "$shots/msgbox.png"
  echo "box at $X,$Y size ${W}x${H}; screenshot in $shots/msgbox.png"
  [ "$W" = 388 ] && [ "$H" = 170 ] || fail "box size ${W}x${H}, want 388x170"
  # Every pixel of the outline (outer two rows and columns): inside the region the screen shows
  # the box's rendering, the two cut corner pixels show what lies beneath (never the key red).
  convert "$work/rendering.png" -alpha off txt:- | tail -n +2 >"$work/want.txt"
  convert "$work/shot.png" -alpha off txt:- | tail -n +2 >"$work/got.txt"
  paste -d'|' "$work/want.txt" "$work/got.txt" | awk -F'|' -v w="$W" -v h="$H" '
    {
      split($1, a, ":"); split(a[1], xy, ","); x = xy[1] + 0; y = xy[2] + 0
      if (!(x <= 1 || y <= 1 || x >= w - 2 || y >= h - 2)) next
      match($1, /#[0-9A-F]+/); want = substr($1, RSTART, 7)
      match($2, /#[0-9A-F]+/); got = substr($2, RSTART, 7)
      cut = (y == 0 && (x == 0 || x == w - 1))
      checked++
      if (cut && (got == want || got == "#FF0000")) { print "cut pixel shows the box at " x "," y ": " got; bad++ }
      if (!cut && got != want) { if (shown++ < 10) print "pixel " x "," y ": screen " got ", box " want; bad++ }
    }
    END { print checked " outline pixels checked, " bad + 0 " wrong"; exit bad > 0 }' ||
    fail "window outline differs from the region"
  xdotool key --window "$win" Return
  expect_answer 1 "damaged-package box, Enter"

  # A question box for the README as well.
  start_box 0x24 '安装新版本将覆盖旧版本，是否继续？' || exit 1
  geometry
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${W}x${H}+${X}+${Y}" +repage "$shots/msgbox-question.png"
  xdotool key --window "$win" y
  expect_answer 6 "question box, y"
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"

#!/usr/bin/env bash
# The environment check under wine (inside run_in_prefix.sh: WINEPREFIX and DISPLAY are set).
#   detect: registry key and settings file in the prefix against packages of several versions
#   stop:   the product's two programs started hidden with their switches; the window stays for
#           the pause; a screenshot of the wait window goes to <build>/screenshots/wait-window.png
# Usage: envcheck_check.sh detect|stop
set -uo pipefail
mode=$1
dir="$SETUP_BUILD_DIR/tests/wine/envcheck"
probe="$dir/envcheck_probe.exe"
work=$(mktemp -d /tmp/envcheck-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

install_dir="$WINEPREFIX/drive_c/Ostravin"
# Written and read in the probe's registry view (the 32-bit one for the i686 build; lane.sh).
key='HKLM\Software\Corbelwick\Setup'

# Runs the probe; sets out (its output, CR removed) and value() reads one of its lines.
probe() {
  out=$(wine "$probe" "$@" 2>"$work/err.txt" | tr -d '\r')
  local rc=$?
  [ $rc -eq 0 ] || { fail "probe $* exited with $rc"; cat "$work/err.txt"; }
}
value() { sed -n "s/^$1=//p" <<<"$out"; }

expect() {  # what, name, wanted
  local got
  got=$(value "$2")
  if [ "$got" != "$3" ]; then fail "$1: $2 is '$got', want '$3'"; else echo "ok: $1: $2=$got"; fi
}

case "$mode" in
detect)
  probe detect KQRW 1.0
  expect "no key" iCode 0
  expect "no key" sOldPath ""
  expect "no key" posted ""
  echo "figure: no key, window closed by tick $(value ticks) after $(value closed_ms) ms"
  [ "$(value ticks)" -ge 2 ] || fail "no key: closed on tick $(value ticks), the worker starts on the first"

  wine reg add "$key" "$LANE_REG_VIEW" /v InstallPath /t REG_SZ /d 'C:\Ostravin\' /f >/dev/null 2>&1 ||
    fail "reg add"
  wine reg query "$key" "$LANE_REG_VIEW" /v InstallPath | tr -d '\r' | grep -q 'C:\\Ostravin\\$' ||
    fail "the key does not read back"
  mkdir -p "$install_dir/Data"

  probe detect KQRW 1.0
  expect "settings file missing" iCode 1
  expect "settings file missing" sOldPath 'C:\Ostravin\'

  probe settings 'C:\Ostravin\Data\User.dat' 1.0
  [ -s "$install_dir/Data/User.dat" ] || fail "settings file not written"
  grep -q '1.0' "$install_dir/Data/User.dat" && fail "the version is stored in clear text"

  # package version, installed version, iCode
  while IFS='|' read -r pkg installed want what; do
    [ -z "$pkg" ] && continue
    probe settings 'C:\Ostravin\Data\User.dat' "$installed"
    probe detect KQRW "$pkg"
    expect "$what" iCode "$want"
    expect "$what" posted ""
    echo "figure: $what, window closed by tick $(value ticks) after $(value closed_ms) ms"
  done <<'ROWS'
1.0|1.0|2|same version
1.1|1.0|1|package newer
1.10|1.9|3|installed newer by code units
ROWS

  probe detect WRQK 1.0
  expect "wrong mark" posted 10
  expect "wrong mark" iCode 0
  expect "wrong mark" sOldPath 'C:\Ostravin\'

  # Only a full path counts as an earlier installation; a missing trailing backslash is added.
  probe settings 'C:\Ostravin\Data\User.dat' 1.0
  while IFS='|' read -r recorded want_code want_path what; do
    [ -z "$what" ] && continue
    wine reg add "$key" "$LANE_REG_VIEW" /v InstallPath /t REG_SZ /d "$recorded" /f >/dev/null 2>&1 || fail "reg add $what"
    probe detect KQRW 1.0
    expect "$what" iCode "$want_code"
    expect "$what" sOldPath "$want_path"
  done <<'ROWS'
C:\Ostravin|2|C:\Ostravin\|no trailing backslash
c:/Ostravin/|2|c:/Ostravin/|forward slashes
Ostravin\|0||relative folder
C:Ostravin\|0||drive-relative
C:|0||drive alone
|0||empty value
ROWS
  ;;

stop)
  mkdir -p "$install_dir"
  cp "$dir/envcheck_arg_recorder.exe" "$install_dir/QnSvcMgr.exe"
  cp "$dir/envcheck_arg_recorder.exe" "$install_dir/QnTray.exe"

  wine "$probe" stop 'C:\Ostravin\' >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  win=""
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --name '^WaitForm$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    fail "no wait window"
  else
    sleep 0.6  # a few frames
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "ok: wait window ${WIDTH}x${HEIGHT} at $X,$Y"
    [ "$WIDTH" = 234 ] && [ "$HEIGHT" = 55 ] || fail "wait window is ${WIDTH}x${HEIGHT}, want 234x55"
    mkdir -p "$SETUP_BUILD_DIR/screenshots"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
      "$SETUP_BUILD_DIR/screenshots/wait-window.png" || fail "screenshot"
    # Wider view: the window on the screen around it, and a second frame of the spinner.
    import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage \
      "$SETUP_BUILD_DIR/screenshots/wait-window-context.png" || fail "screenshot"
  fi
  wait "$pid"
  out=$(tr -d '\r' <"$work/out.txt")
  elapsed=$(value closed_ms)
  echo "figure: stop mode, window closed by tick $(value ticks) after $elapsed ms"
  [ -n "$elapsed" ] && [ "$elapsed" -ge 2000 ] || fail "the window closed before the 2000 ms pause ($elapsed ms)"
  expect "stop mode" iCode 0

  while IFS='|' read -r program want; do
    [ -z "$program" ] && continue
    file="$install_dir/$program.args.txt"
    if [ ! -f "$file" ]; then
      fail "$program was not started"
      continue
    fi
    got=$(sed -n 1p "$file" | tr -d '\r')
    show=$(sed -n 2p "$file" | tr -d '\r')
    [ "$got" = "$want" ] && echo "ok: $program: $got" || fail "$program command line '$got', want '$want'"
    [ "$show" = "show=1,0" ] && echo "ok: $program started hidden" || fail "$program: $show, want show=1,0 (SW_HIDE)"
  done <<'ROWS'
QnSvcMgr.exe|"C:\Ostravin\QnSvcMgr.exe" -uninstall -hide
QnTray.exe|"C:\Ostravin\QnTray.exe" -quit
ROWS

  # Neither program present: nothing started, the window still stays for the pause.
  rm -f "$install_dir"/*.exe "$install_dir"/*.args.txt
  probe stop 'C:\Ostravin\'
  elapsed=$(value closed_ms)
  [ -n "$elapsed" ] && [ "$elapsed" -ge 2000 ] || fail "no programs: closed after $elapsed ms, want the pause"
  ls "$install_dir"/*.args.txt >/dev/null 2>&1 && fail "something was started"
  echo "figure: stop mode without programs, window closed after $elapsed ms"
  ;;
*)
  echo "usage: envcheck_check.sh detect|stop" >&2
  exit 2
  ;;
esac

[ $failures -eq 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
[ $failures -eq 0 ]

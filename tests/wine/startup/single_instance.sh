#!/usr/bin/env bash
# While one copy of the setup shows its window, a second copy ends at once with exit code 10 and
# does none of its work: started unattended into a folder of its own, it leaves that folder
# absent. The first copy keeps running.
# Usage: single_instance.sh <setup.exe> <wine_launch.exe>
set -uo pipefail
setup=$1 launch=$2
first=""
fail() {
  echo "FAIL: $*" >&2
  [ -n "$first" ] && kill "$first" 2>/dev/null
  exit 1
}

wine "$setup" >/dev/null 2>&1 &
first=$!
window=""
for _ in $(seq 1 900); do
  window=$(xdotool search --onlyvisible --name '^Ostravin' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$first" 2>/dev/null || fail "the first copy ended before showing its window"
  sleep 0.1
done
[ -n "$window" ] || fail "the first copy's window did not appear"

start=$(date +%s%N)
timeout 120 wine "$launch" "$(winepath -w "$setup")" '/s /d=C:\SecondCopy' >/dev/null 2>&1
rc=$?
echo "second copy: exit code $rc after $(( ($(date +%s%N) - start) / 1000000 )) ms"
[ "$rc" -eq 10 ] || fail "second copy exit code $rc, expected 10 (already running)"
[ -e "$WINEPREFIX/drive_c/SecondCopy" ] && fail "the second copy installed into C:\\SecondCopy"
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"

# Done: ask the first copy to close, and end it if it does not.
xdotool key --window "$window" alt+F4 >/dev/null 2>&1
for _ in $(seq 1 100); do
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
kill "$first" 2>/dev/null
echo "PASS"

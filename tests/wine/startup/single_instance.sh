#!/usr/bin/env bash
# While one copy of the setup shows its window, a second copy ends at once with exit code 0 and
# does none of its work (an unattended second copy would otherwise print its result line).
# Closing the first copy's window then ends it with exit code 0 as well.
# Usage: single_instance.sh <setup.exe>
set -uo pipefail
setup=$1
# Inside the test's own prefix, which the harness removes afterwards.
work=$(mktemp -d "$WINEPREFIX/startup-test.XXXXXX")
first=""
fail() {
  echo "FAIL: $*" >&2
  [ -n "$first" ] && kill "$first" 2>/dev/null
  exit 1
}

wine "$setup" 2>"$work/first.err" &
first=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --name '^Ostravin' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$first" 2>/dev/null || fail "the first copy ended before showing its window"
  sleep 0.1
done
[ -n "$window" ] || fail "the first copy's window did not appear"

start=$(date +%s%N)
timeout 60 wine "$setup" /s 2>"$work/second.err"
rc=$?
echo "second copy: exit code $rc after $(( ($(date +%s%N) - start) / 1000000 )) ms"
[ "$rc" -eq 0 ] || fail "second copy exit code $rc, expected 0"
if grep -q 'result:' "$work/second.err"; then fail "second copy went on: $(cat "$work/second.err")"; fi
kill -0 "$first" 2>/dev/null || fail "the first copy is gone"

xdotool key --window "$window" alt+F4 2>/dev/null
for _ in $(seq 1 100); do
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$first" 2>/dev/null && fail "the first copy did not end when its window was closed"
wait "$first"
rc=$?
[ "$rc" -eq 0 ] || fail "first copy exit code $rc, expected 0"
echo "PASS"

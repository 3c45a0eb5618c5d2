#!/usr/bin/env bash
# Every kind of callback of the form library throws once under wine (both builds; the i686 one
# ended the process when an exception crossed DispatchMessage): the message is shown by the
# application's handler on the main thread in the setup's failure box, and once the box is
# answered the run ends, with no hang.
# Usage: callback_check.sh <callback_probe.exe>
set -uo pipefail
probe=$1
work=$(mktemp -d /tmp/callback-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

while IFS='|' read -r which message; do
  [ -z "$which" ] && continue
  timeout 60 wine "$probe" "$which" >"$work/out.txt" 2>&1 &
  pid=$!
  box=""
  for _ in $(seq 1 300); do
    box=$(xdotool search --onlyvisible --name '^Ostravin' 2>/dev/null | head -1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$box" ]; then
    sleep 0.5
    xdotool key --window "$box" Return >/dev/null 2>&1
  fi
  wait "$pid"
  rc=$?
  out=$(tr -d '\r' <"$work/out.txt")
  if [ -z "$box" ]; then
    fail "$which: no message box; exit code $rc; output: $out"
  elif [ "$rc" -ne 0 ]; then
    fail "$which: exit code $rc; output: $out"
  elif [[ "$out" != *"shown: $message main=1"* ]]; then
    fail "$which: message not shown on the main thread; output: $out"
  elif [[ "$out" != *"ended exceptions=1"* ]]; then
    fail "$which: the run did not end after one exception; output: $out"
  else
    echo "ok: $which"
  fi
done <<'ROWS'
timer|thrown by a timer
posted|thrown by a window message handler
sent|thrown by a window message handler
appclose|thrown by a close handler
thread|thrown by a thread body
ROWS

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"

#!/usr/bin/env bash
# A setup that carries a package with one flipped byte in its packed data (a digest failure,
# PKG_BAD_DIGEST 11, as packtool confirms for the same file) writes nothing, reports the damaged
# package in its message box even when unattended, and exits with 2 (damaged package) once the
# box is answered.
# Usage: corrupt_package.sh <setup.exe> <wine_launch.exe> <packtool> <the corrupted package>
set -uo pipefail
setup=$1 launch=$2 packtool=$3 package=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

verdict=$("$packtool" verify "$package" 2>&1)
[[ "$verdict" == *"PKG_BAD_DIGEST (11)"* ]] || fail "packtool: '$verdict', expected PKG_BAD_DIGEST (11)"

wine "$launch" "$(winepath -w "$setup")" '/s /d=C:\Target' >/dev/null 2>&1 &
pid=$!
box=""
for _ in $(seq 1 900); do
  box=$(xdotool search --onlyvisible --name '^MsgBoxForm$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the setup ended without a message"
  sleep 0.1
done
[ -n "$box" ] || { kill "$pid" 2>/dev/null; fail "no message box"; }
echo "ok: message box shown"
sleep 0.5
xdotool key --window "$box" Return >/dev/null 2>&1
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the setup did not end after the message"; }
wait "$pid"
rc=$?
[ "$rc" -eq 2 ] || fail "exit code $rc, expected 2 (damaged package)"
[ -e "$WINEPREFIX/drive_c/Target" ] && fail "files were written to C:\\Target"
echo "PASS"

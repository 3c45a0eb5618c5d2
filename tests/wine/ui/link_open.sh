#!/usr/bin/env bash
# The agreement link opens through the main window's shell, unelevated where a desktop shell
# runs: the program registered for the address's scheme (link_open_check.exe in its "record"
# role, standing in for the browser) gets the address unchanged and is started by the desktop's
# explorer, not by the setup's process. Where this wine offers no desktop shell, the main
# window's shell falls back to its own ShellExecute: the handler still gets the address.
# Usage: link_open.sh <link_open_check.exe>
set -uo pipefail
check=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
expect() {
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', want '$3'"; fi
}

browser_dir="$WINEPREFIX/drive_c/browser"
mkdir -p "$browser_dir"
cp "$check" "$browser_dir/browser.exe"
record="$browser_dir/handler.txt"
key='HKCR\ostravin-agreement'
wine reg add "$key" /ve /d 'URL:Ostravin agreement' /f >/dev/null 2>&1
wine reg add "$key" /v 'URL Protocol' /d '' /f >/dev/null 2>&1
wine reg add "$key\\shell\\open\\command" /ve /d '"C:\browser\browser.exe" record "%1"' /f >/dev/null 2>&1

address='ostravin-agreement://halvoret.example/agreement.html?lang=zh&v=1'
# handler_field <name>: the field of the handler's record once it is written ('' after 30 s).
handler_field() {
  for _ in $(seq 1 150); do
    if [ -s "$record" ] && grep -q '^address=' "$record"; then
      sed -n "s/^$1=//p" "$record" | tr -d '\r' | tr 'A-Z' 'a-z'
      return
    fi
    sleep 0.2
  done
}

# The desktop shell's way on its own: does this wine offer it?
out=$(timeout 120 wine "$check" desktop "$address" 2>/dev/null | tr -d '\r')
if [ "$out" == "result 0" ]; then
  expect "the desktop shell started the handler" "$(handler_field parent)" explorer.exe
  expected_parent=explorer.exe
else
  echo "note: no desktop shell way in this wine ($out): the fallback is what is checked below"
  expected_parent=""
fi

rm -f "$record"
out=$(timeout 120 wine "$check" open "$address" 2>/dev/null | tr -d '\r')
expect "the main window's shell opened the link" "$out" "result 0"
parent=$(handler_field parent)
if [ -n "$expected_parent" ]; then
  expect "the handler's parent" "$parent" "$expected_parent"
else
  # The caller may have ended before the handler looked ("?"); it is not the desktop's explorer.
  [ -n "$parent" ] && [ "$parent" != explorer.exe ] && echo "ok: the handler was started by the caller" \
    || fail "the handler's parent: '$parent'"
fi
expect "the handler got the address unchanged" "$(sed -n 's/^address=//p' "$record" 2>/dev/null | tr -d '\r')" "$address"
exit $status

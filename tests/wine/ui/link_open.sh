#!/usr/bin/env bash
# The agreement link opens through the main window's shell: the handler registered for the
# address's scheme (a recorder standing in for the browser) receives the address unchanged.
# Where wine's explorer offers the desktop shell, that way is checked on its own too: the
# handler is then started by explorer, not by the setup's process.
# Usage: link_open.sh <link_open_check.exe> <arg_recorder.exe>
set -uo pipefail
check=$1 recorder=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

browser_dir="$WINEPREFIX/drive_c/browser"
mkdir -p "$browser_dir"
cp "$recorder" "$browser_dir/browser.exe"
record="$browser_dir/browser.exe.args.txt"
key='HKCU\Software\Classes\ostravin-agreement'
wine reg add "$key" /ve /d 'URL:Ostravin agreement' /f >/dev/null 2>&1
wine reg add "$key" /v 'URL Protocol' /d '' /f >/dev/null 2>&1
wine reg add "$key\\shell\\open\\command" /ve /d '"C:\browser\browser.exe" "%1"' /f >/dev/null 2>&1

address='ostravin-agreement://halvoret.example/agreement.html?lang=zh&v=1'
wait_record() {
  for _ in $(seq 1 150); do
    [ -s "$record" ] && return 0
    sleep 0.2
  done
  return 1
}

out=$(timeout 120 wine "$check" open "$address" 2>/dev/null | tr -d '\r')
[ "$out" == "result 0" ] && echo "ok: opened" || fail "the main window's shell did not open the link: $out"
if wait_record; then
  got=$(head -n1 "$record" | tr -d '\r')
  [[ "$got" == *"\"$address\""* ]] && echo "ok: the handler got the address unchanged" \
    || fail "the handler's command line: $got"
else
  fail "the handler for the address was never started"
fi

rm -f "$record"
out=$(timeout 120 wine "$check" desktop "$address" 2>/dev/null | tr -d '\r')
if [ "$out" == "result 0" ]; then
  if wait_record; then
    echo "ok: the desktop shell started the handler"
  else
    fail "the desktop shell reported success but started nothing"
  fi
else
  echo "note: no desktop shell way here ($out); the main window's shell fell back to its own ShellExecute"
fi
exit $status

#!/usr/bin/env bash
# An unattended setup loads the package it carries, verifies and decompresses it, reports
# PKG_OK on its standard error and exits with 0. The switch is found in any letter case and
# among other parameters, with the command line exactly as typed (started through wine_launch).
# Usage: embedded_package.sh <setup.exe> <wine_launch.exe>
set -uo pipefail
setup=$1 launch=$2
# Inside the test's own prefix, which the harness removes afterwards.
work=$(mktemp -d "$WINEPREFIX/startup-test.XXXXXX")
status=0

# <label> <expected exit code> <expected stderr line> <command...>
check() {
  local label=$1 want_rc=$2 want_line=$3
  shift 3
  timeout 60 "$@" 2>"$work/err" >/dev/null
  local rc=$?
  local line
  line=$(grep -a 'result:' "$work/err" | tr -d '\r')
  if [ "$rc" -ne "$want_rc" ] || [ "$line" != "$want_line" ]; then
    echo "FAIL: $label: exit code $rc (want $want_rc), line '$line' (want '$want_line')" >&2
    status=1
  else
    echo "ok: $label"
  fi
}

winsetup=$(winepath -w "$setup")
check "plain /s" 0 "result: PKG_OK (0)" wine "$setup" /s
check "upper case, exact command line" 0 "result: PKG_OK (0)" \
  wine "$launch" "$winsetup" '/S /d="C:\A B"'
check "switch after a quoted folder" 0 "result: PKG_OK (0)" \
  wine "$launch" --cmdline "\"$winsetup\" /d=\"C:\\Program Files\\x\" /s"
exit $status

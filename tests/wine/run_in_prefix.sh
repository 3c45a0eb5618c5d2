#!/usr/bin/env bash
# Runs one wine test command in a fresh copy of the template prefix, with its own Xvfb display.
# Exports WINEPREFIX, DISPLAY, WINEDEBUG=-all and LC_ALL=zh_CN.UTF-8 (code page 936) to the
# command, and the lane's wine first on PATH with its LANE_* facts (lane.sh; SETUP_WINE_ARCH
# picks the lane); everything is torn down afterwards, whatever the outcome. The test fails when
# any program it ran under wine was of the other machine type, whatever its exit code.
# Usage: run_in_prefix.sh [--managed] <command> [args...]
# --managed: the copy's windows are managed by wine (Managed=Y) instead of the template's
# unmanaged ones (boot_template.sh), for a test that needs it.
set -uo pipefail
managed=no
if [ "${1:-}" = --managed ]; then
  managed=yes
  shift
fi
: "${WINE_TEMPLATE_PREFIX:?WINE_TEMPLATE_PREFIX must name the booted template prefix}"
. "$(dirname "$0")/lane.sh"

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/setup-wine.XXXXXX)
lane_bin=$(mktemp -d /tmp/setup-wine-bin.XXXXXX)
lane_enter "$lane_bin" || { rm -rf "$WINEPREFIX" "$lane_bin"; exit 1; }
cp -a "$WINE_TEMPLATE_PREFIX/." "$WINEPREFIX/"
if [ "$managed" = yes ]; then
  # No wineserver runs for the copy yet: its registry file can be edited in place.
  sed -i 's/^"Managed"="N"$/"Managed"="Y"/' "$WINEPREFIX/user.reg"
  if ! grep -q '^"Managed"="Y"$' "$WINEPREFIX/user.reg"; then
    echo "FAIL: the prefix copy did not take Managed=Y" >&2
    rm -rf "$WINEPREFIX" "$lane_bin"
    exit 1
  fi
fi
# No menu entries or desktop files in the Unix home for links that tests create.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LC_ALL=zh_CN.UTF-8

# A display of our own.
. "$(dirname "$0")/display.sh"
start_display

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$lane_bin"
}
trap cleanup EXIT

"$@"
status=$?
if [ -f "$WINEPREFIX/.lane-mismatch" ]; then
  echo "FAIL: a program of the wrong machine type was given to wine:" >&2
  cat "$WINEPREFIX/.lane-mismatch" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"

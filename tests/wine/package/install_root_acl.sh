#!/usr/bin/env bash
# The install root that the worker creates is created with its own protected DACL (SYSTEM and
# Administrators full control, Users read and execute), and only the topmost folder it creates;
# a folder that existed keeps its descriptor.
#
# What wine 8 keeps of a file's DACL: no descriptor is stored; it is mapped to the Unix mode bits
# and read back from them. A folder created without a descriptor reads back with an entry for
# Everyone (S-1-1-0, read and execute: mode 755); the protected DACL, which has no entry for
# Everyone, leaves the folder without access for others (mode 7?0) and reads back without that
# entry. That is the difference this test checks; the DACL as the worker asks for it is checked
# natively, and on Windows GetNamedSecurityInfoW gives it back whole.
# Usage: install_root_acl.sh <native packtool> <worker_wine_check.exe> <folder_security_check.exe>
set -uo pipefail
packtool=$1 worker=$2 check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
expect() {
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', want '$3'"; fi
}

mkdir -p "$work/product/InstallDir/Data"
printf 'a' >"$work/product/InstallDir/Data/a.txt"
"$packtool" build "$work/product" --version 1.0 -o "$work/product.pkg" >/dev/null
pkg=$(winepath -w "$work/product.pkg")

security() { wine "$check" "$1" 2>/dev/null | tr -d '\r'; }
# "protected" when the folder reads back with a protected DACL or, as wine keeps it, without the
# entry for Everyone; "inherited" otherwise.
kind() {
  local sd
  sd=$(security "$1")
  if [ -z "$sd" ] || grep -q '^error' <<<"$sd"; then
    echo "unreadable"
  elif grep -qx 'protected 1' <<<"$sd" || ! grep -q ' S-1-1-0$' <<<"$sd"; then
    echo "protected"
  else
    echo "inherited"
  fi
}
others() { stat -c %a "$WINEPREFIX/drive_c/$1" | cut -c3; }

# A folder outside Program Files that does not exist: C:\Apps is the one created protected.
out=$(wine "$worker" "$pkg" 'C:\Apps\Corbelwick\' | tr -d '\r')
grep -qx 'result 15' <<<"$out" || fail "the install into C:\\Apps failed: $out"
expect "C:\\Apps created with the protected DACL" "$(kind 'C:\Apps')" protected
expect "C:\\Apps closed to other users" "$(others Apps)" 0
# The folders below are created plainly (on Windows they inherit the root's entries).
expect "C:\\Apps\\Corbelwick created without a descriptor of its own" "$(kind 'C:\Apps\Corbelwick')" inherited
expect "the file was written" "$(cat "$WINEPREFIX/drive_c/Apps/Corbelwick/Data/a.txt" 2>/dev/null)" a

# A folder that exists keeps its descriptor; the install folder created inside it is protected.
mkdir -p "$WINEPREFIX/drive_c/Tools"
before=$(security 'C:\Tools')
out=$(wine "$worker" "$pkg" 'C:\Tools\Corbelwick\' | tr -d '\r')
grep -qx 'result 15' <<<"$out" || fail "the install into C:\\Tools failed: $out"
expect "existing C:\\Tools left as it was" "$(security 'C:\Tools')" "$before"
expect "existing C:\\Tools still open to other users" "$(others Tools)" 5
expect "C:\\Tools\\Corbelwick created with the protected DACL" "$(kind 'C:\Tools\Corbelwick')" protected
exit $status

#!/usr/bin/env bash
# The install root that the worker creates gets an explicit protected DACL, read back through
# Win32: SYSTEM and Administrators full control, Users read and execute, all inherited by files
# and folders below, nothing inherited from above. Only the topmost folder the worker creates
# carries it; the folders below inherit it; a folder that existed keeps its descriptor.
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
full=001f01ff
read_execute=001200a9
protected_dacl="protected 1
ace A OICI $full S-1-5-18
ace A OICI $full S-1-5-32-544
ace A OICI $read_execute S-1-5-32-545"

# A folder outside Program Files that does not exist: C:\Apps is the one created protected.
out=$(wine "$worker" "$pkg" 'C:\Apps\Corbelwick\' | tr -d '\r')
grep -qx 'result 15' <<<"$out" || fail "the install into C:\\Apps failed: $out"
expect "C:\\Apps protected" "$(security 'C:\Apps')" "$protected_dacl"
# Below it, everything inherits the three entries and adds nothing.
for p in 'C:\Apps\Corbelwick' 'C:\Apps\Corbelwick\Data' 'C:\Apps\Corbelwick\Data\a.txt'; do
  got=$(security "$p")
  expect "$p not protected itself" "$(head -n1 <<<"$got")" "protected 0"
  expect "$p inherits the three entries only" "$(tail -n +2 <<<"$got" | awk '{print $1, ($3 ~ /ID/ ? "inherited" : "own"), $5}' | sort -u | tr '\n' ' ')" \
    "ace inherited S-1-5-18 ace inherited S-1-5-32-544 ace inherited S-1-5-32-545 "
done

# A folder that exists keeps its descriptor; the install folder created inside it is protected.
mkdir -p "$WINEPREFIX/drive_c/Tools"
before=$(security 'C:\Tools')
out=$(wine "$worker" "$pkg" 'C:\Tools\Corbelwick\' | tr -d '\r')
grep -qx 'result 15' <<<"$out" || fail "the install into C:\\Tools failed: $out"
expect "existing C:\\Tools left as it was" "$(security 'C:\Tools')" "$before"
expect "C:\\Tools\\Corbelwick protected" "$(security 'C:\Tools\Corbelwick')" "$protected_dacl"
exit $status

#!/usr/bin/env bash
# The install folder's "Data" is a link to C:\windows\system32 (a Unix symbolic link in the
# prefix's drive_c, which wine reports as a reparse point): the worker writes nothing through it;
# the first file it cannot write so ends the run with PKG_WRITE_FAILED, and the files written
# before are taken back. Usage: worker_linked_folder.sh <native packtool> <worker_wine_check.exe>
set -euo pipefail
packtool=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prod=$work/product
mkdir -p "$prod/InstallDir/Data/Cache"
printf 'top' > "$prod/InstallDir/top.txt"
printf 'settings' > "$prod/InstallDir/Data/User.dat"
printf 'cache' > "$prod/InstallDir/Data/Cache/c.bin"
"$packtool" build "$prod" --version 1.0 -o "$work/product.pkg" >/dev/null

c=$WINEPREFIX/drive_c
system32=$c/windows/system32
fail=0
for name in User.dat Cache; do
  [ ! -e "$system32/$name" ] || { echo "FAIL: the prefix already has system32/$name"; exit 1; }
done
before=$(find "$system32" -newer "$work/product.pkg" 2>/dev/null | wc -l)
mkdir -p "$c/Ostravin/Corbelwick"
ln -s "$system32" "$c/Ostravin/Corbelwick/Data"

out=$(wine "$check" "$(winepath -w "$work/product.pkg")" 'C:\Ostravin\Corbelwick\' | tr -d '\r') || true
echo "$out"

expect_line() {
  if ! grep -qxF -- "$1" <<<"$out"; then
    echo "FAIL: missing output line: $1"
    fail=1
  fi
}
expect_line "result 16"
[ ! -e "$c/Ostravin/Corbelwick/top.txt" ] || { echo "FAIL: top.txt was not taken back"; fail=1; }
for name in User.dat Cache; do
  [ ! -e "$system32/$name" ] || { echo "FAIL: system32/$name written through the link"; fail=1; }
done
after=$(find "$system32" -newer "$work/product.pkg" 2>/dev/null | wc -l)
[ "$after" = "$before" ] || { echo "FAIL: system32 changed ($before -> $after entries newer than the package)"; fail=1; }
[ -L "$c/Ostravin/Corbelwick/Data" ] || { echo "FAIL: the link was replaced"; fail=1; }

[ $fail = 0 ] && echo "worker_linked_folder: OK"
exit $fail

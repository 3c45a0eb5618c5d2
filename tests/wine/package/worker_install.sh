#!/usr/bin/env bash
# Installs a package whose files go to $InstallDir (one of them in a new folder four levels deep),
# $Common Files and $Windows, and checks contents and last-write times at the prefix's real
# folders. Usage: worker_install.sh <native packtool> <worker_wine_check.exe>
set -euo pipefail
packtool=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prod=$work/product
mkdir -p "$prod/InstallDir/deep/er/still/new" "$prod/Common Files/Corbelwick" "$prod/Windows"
printf 'top' > "$prod/InstallDir/top.txt"
head -c 300000 /dev/urandom > "$prod/InstallDir/deep/er/still/new/deep.bin"
printf 'common' > "$prod/Common Files/Corbelwick/shared.txt"
printf 'windows' > "$prod/Windows/ostravin_check.ini"
touch -d @1500000000 "$prod/InstallDir/top.txt"
touch -d @1510000000 "$prod/InstallDir/deep/er/still/new/deep.bin"
touch -d @1520000000 "$prod/Common Files/Corbelwick/shared.txt"
touch -d @1530000000 "$prod/Windows/ostravin_check.ini"
printf 'RegKey one\r\nRun two\r\n' > "$work/commands.txt"
"$packtool" build "$prod" --version 1.0 --commands "$work/commands.txt" -o "$work/product.pkg" >/dev/null

out=$(wine "$check" "$(winepath -w "$work/product.pkg")" 'C:\Ostravin\' | tr -d '\r')
echo "$out"

fail=0
expect_line() {
  if ! grep -qxF -- "$1" <<<"$out"; then
    echo "FAIL: missing output line: $1"
    fail=1
  fi
}
expect_line "result 15"
expect_line "progress 3 8 31 54 77 100"
expect_line "restart 0"
expect_line "handed_back 1"
expect_line "command RegKey one"
expect_line "command Run two"
[ "$(grep -c '^file ' <<<"$out")" = 4 ] || { echo "FAIL: FileList should hold 4 paths"; fail=1; }

c=$WINEPREFIX/drive_c
check_file() {  # <source> <installed>
  if ! cmp -s "$1" "$2"; then
    echo "FAIL: $2 differs from $1 (or is missing)"
    fail=1
  elif [ "$(stat -c %Y "$1")" != "$(stat -c %Y "$2")" ]; then
    echo "FAIL: $2 has last-write time $(stat -c %Y "$2"), expected $(stat -c %Y "$1")"
    fail=1
  fi
}
check_file "$prod/InstallDir/top.txt" "$c/Ostravin/top.txt"
check_file "$prod/InstallDir/deep/er/still/new/deep.bin" "$c/Ostravin/deep/er/still/new/deep.bin"
check_file "$prod/Common Files/Corbelwick/shared.txt" "$c/$LANE_PROGRAM_FILES/Common Files/Corbelwick/shared.txt"
check_file "$prod/Windows/ostravin_check.ini" "$c/windows/ostravin_check.ini"
expect_line "file C:\\$LANE_PROGRAM_FILES\\Common Files\\Corbelwick\\shared.txt"
expect_line 'file C:\windows\ostravin_check.ini'
expect_line 'file C:\Ostravin\deep\er\still\new\deep.bin'

# A main thread that shows nothing until the result has come does not hold the worker up; what it
# shows then is the last file and 100.
idle=$(wine "$check" "$(winepath -w "$work/product.pkg")" 'C:\OstravinIdle\' 10 idle | tr -d '\r') || fail=1
echo "$idle"
for line in "result 15" "progress 100" "statuses 1"; do
  grep -qxF -- "$line" <<<"$idle" || { echo "FAIL: idle main thread: missing output line: $line"; fail=1; }
done

[ $fail = 0 ] && echo "worker_install: OK"
exit $fail

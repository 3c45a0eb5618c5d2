#!/usr/bin/env bash
# A target that is a running program's file, with "<path>.tmp" already holding somebody's file:
# the worker moves it to the next free name, "<path>.tmp1", asks for its deletion at restart
# (PendingFileRenameOperations) and for nothing else, sets bRestart and writes the new content
# under the old name; "<path>.tmp" is left as it was.
# Usage: worker_file_in_use.sh <native packtool> <worker_wine_check.exe> <worker_idle.exe>
set -euo pipefail
packtool=$1
check=$2
idle=$3
work=$(mktemp -d)
idle_pid=
cleanup() {
  [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

c=$WINEPREFIX/drive_c
mkdir -p "$c/Ostravin"
cp "$idle" "$c/Ostravin/run.exe"
printf "somebody's file" > "$c/Ostravin/run.exe.tmp"
wine 'C:\Ostravin\run.exe' 'C:\idle_ready.txt' &
idle_pid=$!
for _ in $(seq 1 300); do
  [ -e "$c/idle_ready.txt" ] && break
  sleep 0.1
done
[ -e "$c/idle_ready.txt" ] || { echo "FAIL: the program holding run.exe did not start"; exit 1; }

mkdir -p "$work/product/InstallDir"
printf 'new content of run.exe' > "$work/product/InstallDir/run.exe"
printf 'next' > "$work/product/InstallDir/next.txt"
"$packtool" build "$work/product" --version 1.0 -o "$work/product.pkg" >/dev/null

out=$(wine "$check" "$(winepath -w "$work/product.pkg")" 'C:\Ostravin\' | tr -d '\r')
echo "$out"

fail=0
grep -qxF "result 15" <<<"$out" || { echo "FAIL: result is not 15"; fail=1; }
grep -qxF "restart 1" <<<"$out" || { echo "FAIL: bRestart not set"; fail=1; }
[ "$(cat "$c/Ostravin/run.exe" 2>/dev/null)" = "new content of run.exe" ] || { echo "FAIL: new content not in place"; fail=1; }
cmp -s "$idle" "$c/Ostravin/run.exe.tmp1" || { echo "FAIL: the old program is not at run.exe.tmp1"; fail=1; }
[ "$(cat "$c/Ostravin/run.exe.tmp")" = "somebody's file" ] || { echo "FAIL: run.exe.tmp was touched"; fail=1; }
[ "$(cat "$c/Ostravin/next.txt" 2>/dev/null)" = "next" ] || { echo "FAIL: the file after it was not written"; fail=1; }

pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' || true)
echo "$pending"
grep -qiF 'C:\Ostravin\run.exe.tmp1' <<<"$pending" || { echo "FAIL: no delete-at-restart entry for run.exe.tmp1"; fail=1; }
if grep -qiE 'run\.exe\.tmp([^0-9]|$)' <<<"$pending"; then echo "FAIL: somebody's run.exe.tmp is to be deleted"; fail=1; fi

[ $fail = 0 ] && echo "worker_file_in_use: OK"
exit $fail

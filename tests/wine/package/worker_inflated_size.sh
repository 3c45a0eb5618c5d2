#!/usr/bin/env bash
# A package of a few dozen bytes whose header and stream header both declare 0xFFFFFFFF unpacked
# bytes (the digest matches): the worker refuses it as a damaged package or a failed
# decompression (a 32-bit process cannot even reserve the size), and its working set stays
# small: the declared size is never filled. The decoder runs beside the file loop, so the one
# file whose bytes the stream does hold may be written, whole, before the stream runs out; the
# failed run then takes it back, and the folder it made. Usage: worker_inflated_size.sh
# <native packtool> <worker_wine_check.exe>
set -euo pipefail
packtool=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/product/InstallDir"
printf 'abc' > "$work/product/InstallDir/a.txt"
"$packtool" build "$work/product" --version 1.0 -o "$work/good.pkg" >/dev/null
pkg=$work/inflated.pkg
cp "$work/good.pkg" "$pkg"
patch() { printf "$2" | dd of="$pkg" bs=1 seek="$1" conv=notrunc status=none; }
patch 40 '\xff\xff\xff\xff'  # UnpackedSize
patch 53 '\xff\xff\xff\xff'  # low half of the stream header's size (48 + 5)
tail -c +49 "$pkg" | md5sum | cut -c1-32 | xxd -r -p | dd of="$pkg" bs=1 seek=4 conv=notrunc status=none
echo "package: $(stat -c %s "$pkg") bytes"

out=$(wine "$check" "$(winepath -w "$pkg")" 'C:\Ostravin\' | tr -d '\r') || true
echo "$out"
fail=0
result=$(sed -n 's/^result //p' <<<"$out")
case "$result" in
12 | 13) ;;
*) echo "FAIL: result '$result', want 12 or 13"; fail=1 ;;
esac
peak=$(sed -n 's/^peak_working_set_mib //p' <<<"$out")
awk -v p="${peak:-9999}" 'BEGIN { exit !(p < 64) }' || { echo "FAIL: peak working set ${peak} MiB"; fail=1; }
written=
if [ -d "$WINEPREFIX/drive_c/Ostravin" ]; then
  written=$(cd "$WINEPREFIX/drive_c" && find Ostravin -type f | sort | tr '\n' ' ')
fi
[ -z "$written" ] || { echo "FAIL: left written: $written"; fail=1; }
[ ! -e "$WINEPREFIX/drive_c/Ostravin" ] || { echo "FAIL: the folder the run made is still there"; fail=1; }

[ $fail = 0 ] && echo "worker_inflated_size: OK"
exit $fail

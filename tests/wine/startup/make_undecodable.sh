#!/usr/bin/env bash
# Copies the package <in> to <out> with LZMA properties that no decoder accepts (first byte of the
# packed data 0xFF: lc/lp/pb out of range) and a digest that matches them again, so that the
# package passes its integrity test and fails to decompress (PKG_DECODE_FAILED 12).
# Usage: make_undecodable.sh <in> <out>
set -euo pipefail
in=$1 out=$2
size=$(stat -c %s "$in")
[ "$size" -gt 48 ] || { echo "make_undecodable: $in has no packed data" >&2; exit 1; }
cp "$in" "$out"
printf '\377' | dd of="$out" bs=1 seek=48 conv=notrunc status=none
# The header's digest (bytes 4..19) is the MD5 of everything after the 48-byte header.
tail -c +49 "$out" | md5sum | cut -c1-32 | xxd -r -p | dd of="$out" bs=1 seek=4 conv=notrunc status=none

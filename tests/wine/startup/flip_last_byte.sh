#!/usr/bin/env bash
# Copies <in> to <out> with the bits of its last byte inverted.
# Usage: flip_last_byte.sh <in> <out>
set -euo pipefail
in=$1 out=$2
size=$(stat -c %s "$in")
[ "$size" -gt 0 ] || { echo "flip_last_byte: $in is empty" >&2; exit 1; }
cp "$in" "$out"
last=$(od -An -tu1 -j $((size - 1)) -N 1 "$in" | tr -d ' ')
printf "\\$(printf '%03o' $((last ^ 255)))" | dd of="$out" bs=1 seek=$((size - 1)) conv=notrunc status=none

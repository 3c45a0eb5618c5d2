#!/usr/bin/env bash
# Writes a package made by hand (packtool build refuses such names) whose archive holds one file
# per record name given, each with the name as its content and no commands: the header, its
# digest and the LZMA-alone stream are all well formed, so only the archive check can refuse it.
# Usage: make_named_package.sh <out> <record name>...
set -euo pipefail
out=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# le <bytes> <number>: the number little-endian in that many bytes.
le() {
  local i n=$2
  for ((i = 0; i < $1; i++)); do
    printf "\\x$(printf %02x $((n & 255)))"
    n=$((n >> 8))
  done
}

archive=$work/archive
: >"$archive"
offset=0
for name in "$@"; do
  { printf '%s' "$name"; head -c $((260 - ${#name})) /dev/zero; } >>"$archive"
  le 4 "$offset" >>"$archive"
  le 4 "${#name}" >>"$archive"
  le 8 133444736000000000 >>"$archive"  # 2023-11-14, a FILETIME
  offset=$((offset + ${#name}))
done
for name in "$@"; do printf '%s' "$name" >>"$archive"; done

size=$(stat -c %s "$archive")
# xz writes the LZMA-alone size field as "unknown" and ends with an end mark; the setup wants the
# size (an end mark after it is accepted).
xz --format=lzma --stdout "$archive" >"$work/stream"
le 8 "$size" | dd of="$work/stream" bs=1 seek=5 conv=notrunc status=none
packed=$(stat -c %s "$work/stream")
{
  printf 'KQRW'
  md5sum "$work/stream" | cut -c1-32 | xxd -r -p
  printf '1.0'
  head -c 13 /dev/zero
  le 4 $#
  le 4 "$size"
  le 4 "$packed"
  cat "$work/stream"
} >"$out"

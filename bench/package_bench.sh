#!/bin/sh
# Times the setup's package code against its peers on one payload, side by side:
#   verify + decode (bench_decode unpack) and decode alone (bench_decode decode) against
#   `xz --format=lzma -d` and `7zz e` on the same LZMA-alone stream, and our MD5 against md5sum.
# The payload (real binaries from /usr/bin and text from /usr/include, PAYLOAD_MB megabytes, 90
# by default) is copied into a temporary folder, packed with packtool, and removed afterwards.
#
# usage: bench/package_bench.sh [build-dir]     (default build/native; needs packtool and
#        bench_decode built there, and hyperfine, xz, 7zz, md5sum on PATH)
# BENCH_CACHE=<dir> keeps the payload's package there and reuses it on the next run (packing
# 90 MB with a 64 MiB dictionary takes minutes). BENCH_RUNS sets hyperfine's runs (default 5).
# Figures: wall time, and CPU time (user + system), which a busy machine disturbs less.
set -eu

build=${1:-build/native}
packtool=$build/tools/packtool/packtool
bench=$build/bench/bench_decode
runs=${BENCH_RUNS:-5}
payload_mb=${PAYLOAD_MB:-90}
for tool in "$packtool" "$bench"; do
  [ -x "$tool" ] || { echo "missing $tool: build targets packtool and bench_decode in $build" >&2; exit 2; }
done
for tool in hyperfine xz 7zz md5sum python3; do
  command -v $tool >/dev/null || { echo "missing $tool on PATH" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/package_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
# Copies files listed as "size path" (sorted by path) under $2 until $3 bytes are reached.
take() {
  sort -k2 | awk -v quota="$3" '{ if (total + $1 > quota) exit; total += $1; print $2 }' |
    while read -r f; do
      rel=${f#"$1"/}
      mkdir -p "$2/$(dirname "$rel")"
      cp "$f" "$2/$rel"
    done
}

make_package() {
  half=$((payload_mb * 1024 * 1024 / 2))
  find /usr/bin -maxdepth 1 -type f -size -8M -printf '%s %p\n' | take /usr/bin "$work/product/InstallDir/bin" $half
  find /usr/include -type f -printf '%s %p\n' | take /usr/include "$work/product/InstallDir/include" $half
  printf 'CreateShortCut("$InstallDir\\bin\\ls")\r\n' > "$work/commands.txt"
  file_count=$(find "$work/product" -type f | wc -l)
  echo "payload: $file_count files; packing (LZMA, 64 MiB dictionary)..."
  pack_start=$(date +%s)
  "$packtool" build "$work/product" --commands "$work/commands.txt" --version 1.0 --mtime 0 -o "$work/bench.pkg"
  pack_end=$(date +%s)
  echo "package: $(stat -c %s "$work/bench.pkg") bytes, packed in $((pack_end - pack_start)) s"
  rm -rf "$work/product"
}

cache=${BENCH_CACHE:-}
if [ -n "$cache" ] && [ -f "$cache/bench.pkg" ]; then
  echo "reusing $cache/bench.pkg"
  cp "$cache/bench.pkg" "$work/bench.pkg"
else
  make_package
  if [ -n "$cache" ]; then mkdir -p "$cache" && cp "$work/bench.pkg" "$cache/bench.pkg"; fi
fi
"$packtool" list "$work/bench.pkg" | sed -n '2,7p'

# The package's LZMA-alone stream on its own, and the archive it decodes to.
tail -c +49 "$work/bench.pkg" > "$work/stream.lzma"
xz --format=lzma -dc "$work/stream.lzma" > "$work/archive.bin"
cmp -s "$work/archive.bin" /dev/null && { echo "xz decoded nothing" >&2; exit 1; }
ours_md5=$("$bench" md5 "$work/archive.bin" | cut -d' ' -f1)
their_md5=$(md5sum "$work/archive.bin" | cut -d' ' -f1)
[ "$ours_md5" = "$their_md5" ] || { echo "MD5 differs: $ours_md5 vs $their_md5" >&2; exit 1; }
"$bench" unpack "$work/bench.pkg" || { echo "our verify/decode failed" >&2; exit 1; }

hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/decode.json" \
  -n "ours: verify + decode" "$bench unpack $work/bench.pkg" \
  -n "ours: decode" "$bench decode $work/stream.lzma" \
  -n "xz --format=lzma -d" "xz --format=lzma -dc $work/stream.lzma" \
  -n "7zz e" "7zz e -so -tlzma $work/stream.lzma" >/dev/null
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/md5.json" \
  -n "ours: md5" "$bench md5 $work/archive.bin" \
  -n "md5sum" "md5sum $work/archive.bin" >/dev/null

python3 - "$work/decode.json" "$work/md5.json" "$(stat -c %s "$work/archive.bin")" <<'PY'
import json, sys
decode = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
md5 = {r["command"]: r for r in json.load(open(sys.argv[2]))["results"]}
size = int(sys.argv[3])
def cpu(r):
    return r["user"] + r["system"]
def row(name, r, ref, refname):
    mean, sd = r["mean"], r["stddev"] or 0.0
    print(f"  {name:24s} {mean*1000:8.0f} ms ± {sd*1000:5.0f} {size/mean/1e6:7.1f} MB/s {mean/ref['mean']:5.2f}x"
          f"  | {cpu(r)*1000:8.0f} ms {size/cpu(r)/1e6:7.1f} MB/s {cpu(r)/cpu(ref):5.2f}x   ({refname})")
print()
print(f"  {'':24s} {'wall time':^38s}  | {'CPU time (user + system)':^34s}")
print("decode (MB/s of decoded archive):")
seven = decode["7zz e"]
for name in ["ours: verify + decode", "ours: decode", "xz --format=lzma -d", "7zz e"]:
    row(name, decode[name], seven, "of 7zz")
print("md5:")
for name in ["ours: md5", "md5sum"]:
    row(name, md5[name], md5["md5sum"], "of md5sum")
print()
for label, f in (("wall", lambda r: r["mean"]), ("CPU", cpu)):
    d = f(decode["ours: decode"]) / f(seven)
    v = f(decode["ours: verify + decode"]) / f(seven)
    m = f(md5["ours: md5"]) / f(md5["md5sum"])
    print(f"targets ({label}): decode {d:.2f}x of 7zz (verify + decode {v:.2f}x; target <= 1.25), "
          f"md5 {m:.2f}x of md5sum (target <= 1.20)")
PY

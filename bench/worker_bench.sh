#!/bin/sh
# Times the extraction worker (pause 0) against `7zz x` of a .7z holding the same files, natively
# and, when a win64 build is given, under wine64; prints the ratio and the worker's peak memory
# next to what the package itself needs (PackedSize + UnpackedSize).
# The payload (bench/make_corpus.py: programs from /usr/bin and headers from /usr/include,
# PAYLOAD_MB megabytes, 90 by default) is made in a temporary folder and removed afterwards.
# bench/run.sh is the benchmark to quote; this one looks at the worker alone.
#
# usage: bench/worker_bench.sh [native-build-dir] [win64-build-dir]
#        (needs packtool and bench_worker in the native build, worker_wine_check.exe and a booted
#        wine-template in the win64 build, and hyperfine, 7zz, python3 on PATH)
set -eu

build=${1:-build/native}
winbuild=${2:-}
packtool=$build/tools/packtool/packtool
bench=$build/bench/bench_worker
runs=${BENCH_RUNS:-5}
payload_mb=${PAYLOAD_MB:-90}
for tool in "$packtool" "$bench"; do
  [ -x "$tool" ] || { echo "missing $tool: build targets packtool and bench_worker in $build" >&2; exit 2; }
done
for tool in hyperfine 7zz python3; do
  command -v $tool >/dev/null || { echo "missing $tool on PATH" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/worker_bench.XXXXXX")
wine_prefix=
cleanup() {
  if [ -n "$wine_prefix" ]; then WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true; rm -rf "$wine_prefix"; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

python3 "$(dirname "$0")/make_corpus.py" "$work/product" "$payload_mb" >/dev/null
first=$(LC_ALL=C ls "$work/product/InstallDir/bin" | head -n 1)
printf 'CreateShortCut|$InstallDir\\bin\\%s|$Programs\\Bench\\%s.lnk\r\n' "$first" "$first" > "$work/commands.txt"
payload_bytes=$(du -sb "$work/product" | cut -f1)
file_count=$(find "$work/product" -type f | wc -l)
echo "payload: $file_count files, $payload_bytes bytes"

"$packtool" build "$work/product" --commands "$work/commands.txt" --version 1.0 --mtime 0 -o "$work/bench.pkg" >/dev/null
(cd "$work/product/InstallDir" && 7zz a -t7z -m0=LZMA -md=64m -mx=5 -mmt=1 "$work/bench.7z" . >/dev/null)
echo "package: $(stat -c %s "$work/bench.pkg") bytes; .7z: $(stat -c %s "$work/bench.7z") bytes"

# Correctness first: the worker's tree equals the payload.
"$bench" "$work/bench.pkg" "$work/wout" 0
diff -r "$work/product/InstallDir" "$work/wout" >/dev/null || { echo "worker output differs from the payload" >&2; exit 1; }
rm -rf "$work/wout"

hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/native.json" \
  --prepare "rm -rf $work/wout $work/zout" \
  -n "worker (pause 0)" "$bench $work/bench.pkg $work/wout 0" \
  -n "7zz x" "7zz x -y -mmt=1 -o$work/zout $work/bench.7z" >/dev/null

python3 - "$work/native.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
w, z = r["worker (pause 0)"], r["7zz x"]
print("native:")
for name, x in (("worker (pause 0)", w), ("7zz x", z)):
    print(f"  {name:18s} {x['mean']*1000:9.1f} ms ± {(x['stddev'] or 0)*1000:6.1f}")
print(f"  ratio worker / 7zz: {w['mean']/z['mean']:.2f}x (target <= 1.30x)")
PY
echo "native worker memory:"
"$bench" "$work/bench.pkg" "$work/wout" 0 | sed 's/^/  /'
rm -rf "$work/wout"

if [ -n "$winbuild" ]; then
  check=$winbuild/tests/wine/package/worker_wine_check.exe
  [ -x "$check" ] && [ -f "$winbuild/wine-template/.booted" ] ||
    { echo "missing $check or $winbuild/wine-template (run the wine tests once)" >&2; exit 2; }
  wine_prefix=$(mktemp -d "${TMPDIR:-/tmp}/worker_bench_wine.XXXXXX")
  cp -a "$winbuild/wine-template/." "$wine_prefix/"
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  pkg_w=$(winepath -w "$work/bench.pkg")
  out_w="$(winepath -w "$work")\\wine_out\\"
  wine "$check" "$pkg_w" "$out_w" 0 >/dev/null 2>&1 || true  # warm the prefix
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/wine.json" \
    --prepare "rm -rf $work/wine_out $work/zout" \
    -n "wine worker (pause 0)" "wine $check '$pkg_w' '$out_w' 0" \
    -n "7zz x (native)" "7zz x -y -mmt=1 -o$work/zout $work/bench.7z" >/dev/null
  rm -rf "$work/wine_out"
  wine "$check" "$pkg_w" "$out_w" 0 | tr -d '\r' | grep -E '^(result|milliseconds|peak_working_set_mib|over_mib)' | sed 's/^/  in-process: /'
  python3 - "$work/wine.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
w, z = r["wine worker (pause 0)"], r["7zz x (native)"]
print("wine64 (no Windows 7zz here: the native 7zz x on the same disk is the reference):")
for name, x in (("wine worker (pause 0)", w), ("7zz x (native)", z)):
    print(f"  {name:22s} {x['mean']*1000:9.1f} ms ± {(x['stddev'] or 0)*1000:6.1f}")
print(f"  ratio: {w['mean']/z['mean']:.2f}x (includes wine's process start)")
PY
fi

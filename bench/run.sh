#!/usr/bin/env bash
# The benchmarks in one command: our setup and packtool side by side with the peer installer
# (NSIS, Debian's nsis) and the standard tools (xz, 7zz, md5sum), on one corpus, in one run; prints
# one table of ratios (bench/measure.py says how each figure is taken).
#
# usage: bench/run.sh            (from anywhere; needs scripts/bootstrap.sh --bench first)
#   BENCH_PAIRS=N   counted rounds per comparison (default 5; fewer make a trial, not a figure)
#   BENCH_KEEP=1    keep the work folder (corpus, packages, installers) and print where it is
#   BENCH_ONLY=install  only the install rows (time with and without the pause, memory): a few
#                   minutes instead of the whole table
# Builds what it measures: the native packtool and bench_decode, the x86_64 stub as configured in
# build/win64 (the shipped extraction pause) and again with SETUP_EXTRACT_PAUSE_MS=0 in
# build/bench-win64-pause0, and the i686 stub (its size only). Takes about 35 minutes on 2 cores.
# Exit status: 0 the table was printed; 1 a step failed; 2 a tool is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export BENCH_PAIRS=${BENCH_PAIRS:-5}
wine64=/usr/lib/wine/wine64

for tool in makensis 7zz xz md5sum python3 Xvfb wineserver cmake "$wine64"; do
  command -v "$tool" >/dev/null ||
    { echo "bench: missing $tool (install the benchmark's tools: scripts/bootstrap.sh --bench)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/ostravin-bench.XXXXXX)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  if [ "${BENCH_KEEP:-0}" = 1 ]; then echo "bench: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

step() { echo "bench: $*" >&2; }
quiet() {  # runs a step, shows its output only when it fails
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; exit 1; }
}

step "building packtool, bench_decode, the stubs and the start-up probe"
quiet cmake --preset native
quiet cmake --build --preset native -j2 --target packtool bench_decode
quiet cmake --preset win64
quiet cmake --build --preset win64 -j2 --target setup_stub bench_wine_start
quiet cmake --preset win64 -B build/bench-win64-pause0 -DSETUP_EXTRACT_PAUSE_MS=0
quiet cmake --build build/bench-win64-pause0 -j2 --target setup_stub
quiet cmake --preset win32
quiet cmake --build --preset win32 -j2 --target setup_stub
shipped_pause=$(sed -n 's/^SETUP_EXTRACT_PAUSE_MS:[A-Z]*=//p' build/win64/CMakeCache.txt)
export BENCH_PAUSE_MS=$shipped_pause
export BENCH_PACKTOOL=$root/build/native/tools/packtool/packtool
export BENCH_DECODE=$root/build/native/bench/bench_decode
export BENCH_STUB_X64=$root/build/win64/src/startup/setup-stub-x64.exe
export BENCH_STUB_X86=$root/build/win32/src/startup/setup-stub-x86.exe
export BENCH_WINE_START=$root/build/win64/bench/bench_wine_start.exe
export BENCH_WINE=$wine64
stub_pause0=$root/build/bench-win64-pause0/src/startup/setup-stub-x64.exe

# wine64 given a program of another machine type ends at once with 0, having done nothing.
pe_machine() {
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(4096); o=int.from_bytes(d[60:64],"little"); print("%x" % int.from_bytes(d[o+4:o+6],"little"))' "$1"
}

step "making the corpus"
python3 bench/make_corpus.py "$work/product" >&2
# What a product's install does after its files: a registry value and a link to a program.
first=$(LC_ALL=C ls "$work/product/InstallDir/bin" | head -n 1)
printf '%s\r\n' 'WriteReg|HKEY_LOCAL_MACHINE\Software\Halvoret\Bench|InstallPath|REG_SZ|$InstallDir' \
  "CreateShortCut|\$InstallDir\\bin\\$first|\$Programs\\Bench\\$first.lnk" >"$work/commands.txt"

step "packing it: our package and setups, the archive alone, the peer's installer"
quiet "$BENCH_PACKTOOL" build "$work/product" --commands "$work/commands.txt" --version 1.0 \
  --mtime 0 -o "$work/ours.pkg"
quiet "$BENCH_PACKTOOL" make-setup --stub "$stub_pause0" --package "$work/ours.pkg" -o "$work/ours-pause0.exe"
quiet "$BENCH_PACKTOOL" make-setup --stub "$BENCH_STUB_X64" --package "$work/ours.pkg" -o "$work/ours-pause10.exe"
tail -c +49 "$work/ours.pkg" >"$work/stream.lzma"
xz --format=lzma -dc "$work/stream.lzma" >"$work/archive.bin"
cat >"$work/peer.nsi" <<EOF
; The peer installer of the same files: solid LZMA with the same 64 MiB dictionary, unattended.
Unicode true
Target amd64-unicode
SetCompressor /SOLID /FINAL lzma
SetCompressorDictSize 64
Name "Ostravin"
OutFile "$work/peer.exe"
InstallDir "C:\\PeerBench"
RequestExecutionLevel user
SilentInstall silent
Section
  SetOutPath "\$INSTDIR"
  File /r "$work/product/InstallDir/*"
SectionEnd
EOF
quiet makensis -V1 "$work/peer.nsi"
for exe in "$work/ours-pause0.exe" "$work/ours-pause10.exe" "$work/peer.exe" "$BENCH_WINE_START"; do
  [ "$(pe_machine "$exe")" = 8664 ] || { echo "bench: $exe is not an x86_64 program" >&2; exit 1; }
done

step "booting a wine prefix (unmanaged windows) on a display of its own"
. tests/wine/display.sh
start_display
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LC_ALL=zh_CN.UTF-8 SETUP_WINE_ARCH=x86_64
quiet tests/wine/boot_template.sh "$work/template"
export BENCH_TEMPLATE=$work/template

step "measuring ($BENCH_PAIRS rounds each)"
python3 bench/measure.py "$work"

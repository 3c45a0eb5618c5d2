#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan and UBSan over all of our code and the LZMA SDK)
# and runs each fuzz target for its share of the budget:
#   scripts/fuzz.sh [seconds]        (default 60 in all; JOBS: parallel compile jobs, default nproc)
# Each target starts from seeds that packtool makes (fuzz/make_seeds.sh) and the corpus of
# earlier runs in build/fuzz/corpus/<target>. A crash, a sanitizer finding or a broken promise of
# a target fails the script; the input is kept as build/fuzz/findings/<target>-crash-<sha1>, and
# fuzz/fuzz_<target> <file> replays it. Prints per target the code edges it sees and the number
# of inputs it ran.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-60}
targets=(package archive command_line command_list settings string_list)
share=$(( budget / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
build=build/fuzz
fuzz/make_seeds.sh "$build/tools/packtool/packtool" "$build/seeds"
mkdir -p "$build/findings"

failed=()
summary=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  log=$build/fuzz_$t.log
  mkdir -p "$corpus"
  status=0
  # Inputs up to 64 KiB; -timeout: one input running 10 s is a hang; leaks count as findings.
  "$build/fuzz/fuzz_$t" "$corpus" "$build/seeds/$t" -max_total_time="$share" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" >"$log" 2>&1 || status=$?
  edges=$(sed -n 's/^INFO: Loaded 1 modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$(printf '%-13s %6s edges %10s runs' "$t" "${edges:-?}" "${runs:-?}")")
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    echo "fuzz_$t failed (exit $status); the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
  fi
done
printf 'fuzz: %s s per target\n' "$share"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets with findings: ${failed[*]} (inputs in $build/findings)" >&2
  exit 1
fi

#!/usr/bin/env bash
# All tests on a fresh machine: installs what is needed, builds everything, runs the native unit
# tests, again under AddressSanitizer and UndefinedBehaviorSanitizer (preset native-asan), runs
# each fuzz target for a short while (scripts/fuzz.sh, $FUZZ_SECONDS in all, default 90), then
# the wine tests in both lanes, each test in a fresh prefix with its own Xvfb display:
#   wine64  the x86_64 build under the machine's wine64          (ctest --preset win64)
#   wine32  the i686 release build under wine32 inside the root   (ctest --preset win32)
#           that scripts/wine32-root.sh makes once (build/wine32-root, or $WINE32_ROOT)
# Both lanes run even when the first fails; the script fails when either does. Each lane's time
# is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh
ctest --preset native -j "$(nproc)"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$(nproc)"
ctest --preset native-asan -j "$(nproc)"
./scripts/fuzz.sh "${FUZZ_SECONDS:-90}"
./scripts/wine32-root.sh >/dev/null

failed=()
times=()
for lane in win64 win32; do
  started=$(date +%s)
  ctest --preset "$lane" || failed+=("$lane")
  times+=("$lane $(( $(date +%s) - started )) s")
done
echo "wine lanes: ${times[*]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "wine tests failed in: ${failed[*]}" >&2
  exit 1
fi

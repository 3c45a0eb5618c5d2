#!/usr/bin/env bash
# Stands in for wine, wineserver and winepath in a wine lane (see lane.sh; it is reached
# through links of those names). Before a program runs, every argument that names an existing
# .exe file (a Unix path, or a Windows path on drive Z: or C: of the prefix) must be a PE image of
# the lane's machine type: the machine's wine64, given a 32-bit program, exits 0 having run
# nothing, so a lane must never run a program of the other kind. A mismatch exits 126 and leaves
# WINEPREFIX/.lane-mismatch, which run_in_prefix.sh turns into a failed test even where the test
# ignores the exit code.
set -uo pipefail
tool=$(basename "$0")
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
: "${LANE_PE_MACHINE:?run through lane.sh}"

# pe_machine <file>: the machine field of a PE image in hex without leading zeros, or nothing.
pe_machine() {
  local off sig
  [ "$(head -c 2 "$1" 2>/dev/null)" == MZ ] || return 0
  off=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  sig=$(od -An -tx1 -j "$off" -N 4 "$1" | tr -d ' ')
  [ "$sig" == 50450000 ] || return 0
  od -An -tx2 -j $((off + 4)) -N 2 "$1" | tr -d ' ' | sed 's/^0*//'
}

# unix_of <arg>: the Unix path an argument names, for Z: and C: paths and Unix paths.
unix_of() {
  local a=$1
  case $a in
    [Zz]:\\*) a=${a:2}; printf '%s' "${a//\\//}" ;;
    [Cc]:\\*) a=${a:2}; printf '%s' "${WINEPREFIX:-/nonexistent}/drive_c${a//\\//}" ;;
    *) printf '%s' "$a" ;;
  esac
}

if [ "$tool" == wine ]; then
  for arg in "$@"; do
    [[ ${arg,,} == *.exe ]] || continue
    file=$(unix_of "$arg")
    [ -f "$file" ] || continue
    machine=$(pe_machine "$file")
    if [ "$machine" != "$LANE_PE_MACHINE" ]; then
      msg="lane $SETUP_WINE_ARCH: $arg has PE machine '${machine:-none}', want $LANE_PE_MACHINE"
      echo "$msg" >&2
      [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && echo "$msg" >>"$WINEPREFIX/.lane-mismatch"
      exit 126
    fi
  done
fi

case $SETUP_WINE_ARCH in
  x86_64) exec "/usr/bin/$tool" "$@" ;;
  # The root's Debian wine wrapper picks the 32-bit loader for PE32 and wine64 for PE32+.
  i686) exec "$here/../../scripts/wine32-run.sh" "$tool" "$@" ;;
esac

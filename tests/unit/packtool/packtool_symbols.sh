#!/usr/bin/env bash
# The packtool that ships is stripped and small, its symbols beside it in packtool.debug:
# - no symbol table and no DWARF section left in the program, and at most <budget> bytes;
# - packtool.debug holds the symbol table (main is in it) and .debug_info;
# - the program names packtool.debug in .gnu_debuglink (gdb finds it there);
# - it still runs: `packtool --version` prints its version.
# Usage: packtool_symbols.sh <objdump> <packtool> <budget in bytes> <version>
set -uo pipefail
objdump=$1 packtool=$2 budget=$3 version=$4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
sections() { "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'; }

"$objdump" -t "$packtool" 2>&1 | grep 'no symbols' >/dev/null || fail "packtool still has a symbol table"
sections "$packtool" | grep '^\.debug_' >/dev/null && fail "packtool still has debug sections"
size=$(stat -c %s "$packtool")
[ "$size" -le "$budget" ] || fail "packtool is $size bytes, over its budget of $budget"
debug=$packtool.debug
if [ -f "$debug" ]; then
  "$objdump" -t "$debug" | grep -E '[[:space:]]main$' >/dev/null || fail "$debug has no symbol table with main"
  sections "$debug" | grep -x '\.debug_info' >/dev/null || fail "$debug has no .debug_info"
else
  fail "$debug missing"
fi
link=$("$objdump" -s -j .gnu_debuglink "$packtool" 2>/dev/null \
       | awk '/^ [0-9a-f]+ / { for (i = 2; i <= 5; i++) if ($i ~ /^[0-9a-f]+$/) printf "%s", $i }' \
       | xxd -r -p | tr '\0' '\n' | head -n 1)
[ "$link" = "packtool.debug" ] || fail "packtool names '$link' in .gnu_debuglink, not packtool.debug"
out=$("$packtool" --version) || fail "packtool --version exit code $?"
[ "$out" = "packtool $version" ] || fail "packtool --version printed '$out', not 'packtool $version'"
[ $status = 0 ] && echo "ok: packtool $size bytes (budget $budget), stripped, symbols in packtool.debug"
exit $status

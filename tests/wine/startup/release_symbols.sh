#!/usr/bin/env bash
# The release programs go out stripped, and their symbols stay in <program>.debug beside them:
# - no program has a COFF symbol table or a DWARF section left;
# - each .debug file holds the symbol table (WinMain is in it) and the debug sections;
# - setup.exe and unstall.exe name their .debug file in .gnu_debuglink (gdb finds it there);
# - the stub ends with .rsrc then .reloc and nothing after them (no symbol table pointer, no COFF
#   string table), the layout packtool make-setup rewrites, and stays within its size budget.
# Usage: release_symbols.sh <objdump> <stub> <stub budget in bytes> <program>...
set -uo pipefail
objdump=$1 stub=$2 budget=$3
shift 3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

sections() { "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'; }
# A little-endian 32-bit field of a file.
field32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

check_stripped_with_symbols_beside() {
  local exe=$1
  [ -f "$exe" ] || { fail "$exe missing"; return; }
  "$objdump" -t "$exe" | grep '^no symbols' >/dev/null || fail "$exe still has a symbol table"
  sections "$exe" | grep '^\.debug_' >/dev/null && fail "$exe still has debug sections"
  local debug=$exe.debug
  [ -f "$debug" ] || { fail "$debug missing"; return; }
  "$objdump" -t "$debug" | grep 'WinMain' >/dev/null || fail "$debug has no symbol table with WinMain"
  sections "$debug" | grep -x '\.debug_info' >/dev/null || fail "$debug has no .debug_info"
  echo "ok: $(basename "$exe") stripped, symbols in $(basename "$debug")"
}

check_stripped_with_symbols_beside "$stub"
last_two=$(sections "$stub" | tail -n 2 | tr '\n' ' ')
[ "$last_two" = ".rsrc .reloc " ] || fail "the stub's last sections are '$last_two', not '.rsrc .reloc '"
pe=$(field32 "$stub" 60)
[ "$(field32 "$stub" $((pe + 12)))" = 0 ] || fail "the stub's header points at a COFF symbol table"
# The file ends where the raw data of its last section ends (PointerToRawData + SizeOfRawData of
# the last entry of the section table).
table=$(( pe + 24 + $(od -An -tu2 -j $((pe + 20)) -N2 "$stub" | tr -d ' ') ))
count=$(od -An -tu2 -j $((pe + 6)) -N2 "$stub" | tr -d ' ')
last=$(( table + (count - 1) * 40 ))
end=$(( $(field32 "$stub" $((last + 20))) + $(field32 "$stub" $((last + 16))) ))
size=$(stat -c %s "$stub")
[ "$end" = "$size" ] || fail "the stub has $((size - end)) bytes after its last section"
[ "$size" -le "$budget" ] || fail "the stub is $size bytes, over its budget of $budget"
echo "ok: stub ends with .rsrc, .reloc; $size bytes (budget $budget)"

for exe in "$@"; do
  check_stripped_with_symbols_beside "$exe"
  # The section holds the file name, a NUL, padding and a CRC; objdump dumps it in hex.
  link=$("$objdump" -s -j .gnu_debuglink "$exe" 2>/dev/null \
         | awk '/^ [0-9a-f]+ / { for (i = 2; i <= 5; i++) if ($i ~ /^[0-9a-f]+$/) printf "%s", $i }' \
         | xxd -r -p | tr '\0' '\n' | head -n 1)
  [ "$link" = "$(basename "$exe").debug" ] || fail "$exe names '$link' in .gnu_debuglink, not $(basename "$exe").debug"
done
exit $status

#!/usr/bin/env bash
# Every DLL in the import table of a setup executable is one that Windows maps from its KnownDLLs
# list (the same on Windows 7 and 10): such a DLL is never searched for, so a file of the same
# name beside the setup (a Downloads folder) cannot stand in for it before the entry runs.
# Everything else is loaded at run time from the system folder. shell32 and shlwapi are KnownDLLs
# but not allowed: what they need in turn would be loaded at process start, before the entry
# narrows the search (shlwapi needs shcore, which is no KnownDLL before Windows 10 and which wine
# finds beside the setup); shell32's functions are bound at run time instead.
# Usage: import_table.sh <objdump> <exe>
set -uo pipefail
objdump=$1 exe=$2
allowed=(advapi32.dll comdlg32.dll gdi32.dll imagehlp.dll imm32.dll kernel32.dll msvcrt.dll normaliz.dll
         ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll user32.dll wldap32.dll ws2_32.dll)
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r' | tr 'A-Z' 'a-z' | sort -u)
if [ -z "$imports" ]; then
  echo "FAIL: no import table read from $exe" >&2
  exit 1
fi
status=0
for dll in $imports; do
  if printf '%s\n' "${allowed[@]}" | grep -qxF -- "$dll"; then
    echo "ok: $dll"
  else
    echo "FAIL: $dll is imported but is no KnownDLL: load it from the system folder at run time" >&2
    status=1
  fi
done
exit $status

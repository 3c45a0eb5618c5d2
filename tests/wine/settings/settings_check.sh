#!/usr/bin/env bash
# Registry writes read back from the real registry, and settings files exchanged between the
# host's packtool and TConfig under wine (both directions, same bytes).
# Usage: settings_check.sh <settings_wine_check.exe> <host packtool> [<Windows packtool.exe>]
set -uo pipefail
check=$1
packtool=$2
winpacktool=${3:-}
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The table that settings_wine_check writes and reads (section key value), in that order.
settings=(
  "BaseInfo|Channel|渠道-测试"
  "BaseInfo|MainVersion|1.0.0.1"
  "BaseInfo|ProductID|Ostravin 安装"
  "BaseInfo|HardwareID|"
  "Extra|Flag|-1"
)

# 1. Registry writer against the real registry.
wine "$check" registry || fail "registry checks ($?)"

# The same values seen by wine's own reg tool, in the check program's registry view (the 32-bit
# one for the i686 build; lane.sh).
query() {  # key value expected-type expected-data
  local out
  out=$(wine reg query "$1" "$LANE_REG_VIEW" /v "$2" 2>/dev/null | tr -d '\r')
  echo "$out" | grep -Eq "^ +$2 +$3 +$4\$" || fail "reg query $1 /v $2: $out"
}
query 'HKCU\Software\OstravinSettingsCheck' Text REG_SZ Ostravin
query 'HKCU\Software\OstravinSettingsCheck' Dword1 REG_DWORD 0x1
query 'HKCU\Software\OstravinSettingsCheck' Dword16 REG_DWORD 0x10
# wine 8's reg prints no data for REG_QWORD: the type only (the bytes are checked above).
query 'HKCU\Software\OstravinSettingsCheck' QwordBad REG_QWORD '.*'
query 'HKCU\Software\OstravinSettingsCheck' Qword REG_QWORD '.*'
query 'HKLM\SOFTWARE\Corbelwick\SettingsCheck' Abbrev REG_SZ m
wine reg query 'HKCU\Software\OstravinSettingsCheck\KeyOnly' >/dev/null 2>&1 || fail "key-only write left no key"
wine reg query 'HKCU\Software\OstravinSettingsCheck' /v Lower >/dev/null 2>&1 && fail "lower-case type wrote a value"
wine reg query 'HKCU\Software\OstravinSettingsCheck' /v DwordBad >/dev/null 2>&1 && fail "invalid integer wrote a value"

# 2. A file made by packtool on the host reads back through TConfig under wine.
host_dir="$WINEPREFIX/drive_c/cfg/host"
for s in "${settings[@]}"; do
  IFS='|' read -r section key value <<<"$s"
  "$packtool" settings set "$host_dir/User.dat" "$section" "$key" -- "$value" || fail "packtool set $key"
done
wine "$check" config-read 'C:\cfg\host\User.dat' || fail "TConfig read of the packtool file ($?)"

# 3. A file written by TConfig under wine (the profile functions) reads back with packtool.
mkdir -p "$WINEPREFIX/drive_c/cfg/wine"
wine "$check" config-write 'C:\cfg\wine\User.dat' || fail "TConfig write ($?)"
wine_file="$WINEPREFIX/drive_c/cfg/wine/User.dat"
for s in "${settings[@]}"; do
  IFS='|' read -r section key value <<<"$s"
  got=$("$packtool" settings get "$wine_file" "$section" "$key") || fail "packtool get $key"
  [ "$got" = "$value" ] || fail "packtool get $key: '$got' want '$value'"
done

# 4. Both writers lay the file out the same way.
cmp "$host_dir/User.dat" "$wine_file" || {
  fail "packtool and the profile functions wrote different files"
  xxd "$host_dir/User.dat"; xxd "$wine_file"
}

# 5. The Windows packtool (profile functions, system code page 936) on the same files. Its
# output is UTF-8 whatever the console; its arguments are checked with ASCII text only, because
# wine decodes Unix arguments in the ANSI code page when the Unix locale is not installed.
if [ -n "$winpacktool" ]; then
  for s in "${settings[@]}"; do
    IFS='|' read -r section key value <<<"$s"
    got=$(wine "$winpacktool" settings get 'C:\cfg\host\User.dat' "$section" "$key" | tr -d '\r') ||
      fail "packtool.exe get $key"
    [ "$got" = "$value" ] || fail "packtool.exe get $key: '$got' want '$value'"
  done
  wine "$winpacktool" settings get 'C:\cfg\host\User.dat' BaseInfo InstallDateTime >/dev/null
  [ $? -eq 12 ] || fail "packtool.exe get of a missing key did not exit with 12"
  wine "$winpacktool" settings set 'C:\cfg\win\User.dat' BaseInfo MainVersion 2.0.1.7 || fail "packtool.exe set"
  got=$("$packtool" settings get "$WINEPREFIX/drive_c/cfg/win/User.dat" BaseInfo MainVersion)
  [ "$got" = 2.0.1.7 ] || fail "packtool.exe set, host get: '$got'"
fi

[ "$failures" -eq 0 ] && echo "settings_wine: all checks passed"
exit "$failures"

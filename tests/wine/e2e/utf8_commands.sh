#!/usr/bin/env bash
# A command list written the Linux way (UTF-8 without byte-order mark, LF line ends, '#' comments
# and blank lines) with Chinese link and registry texts, made into a setup by packtool make-setup
# from the build's stub: check passes it, and after an unattended install the link's name and
# description and the registry value's name and data are the characters the vendor wrote; the
# product's uninstaller removes them again.
# Usage: utf8_commands.sh <setup stub> <wine_launch.exe> <packtool> <product folder> <link_info.exe>
STUB=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 LINK_INFO=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/utf8-commands.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf '%s\n' \
  '# Ostravin, written on Linux: UTF-8 without byte-order mark.' \
  '' \
  'WriteReg|HKEY_LOCAL_MACHINE\Software\Corbelwick\Setup|InstallPath|REG_SZ|$InstallDir' \
  '   # The product'"'"'s own key: a Chinese value name and text.' \
  'WriteReg|HKEY_LOCAL_MACHINE\SOFTWARE\Corbelwick\Utf8|显示名称|REG_SZ|奥斯特拉文 电脑管家' \
  '' \
  'CreateShortCut|$InstallDir\QnMgr.exe|$Desktop\奥斯特拉文.lnk|奥斯特拉文 说明|' \
  '# end' >"$work/commands.txt"

# Made before lib.sh is sourced: it resolves the setup's Windows path once.
check_out=$("$PACKTOOL" check "$PRODUCT_DIR" --commands "$work/commands.txt" 2>&1)
check_status=$?
"$PACKTOOL" make-setup --stub "$STUB" "$PRODUCT_DIR" --commands "$work/commands.txt" --version 1.0 \
  -o "$work/Setup.exe" || { echo "FAIL: make-setup exit code $?" >&2; exit 1; }

SETUP_EXE=$work/Setup.exe
. "$here/lib.sh"

check "check passes the file" "$check_status" 0
check "check reads every line of the file" "$(echo "$check_out" | tail -n1)" "0 errors, 0 warnings in 8 lines"

run_setup '/s'
check "exit code" "$?" 0
install="$pf_win\\Corbelwick\\"
check "InstallPath" "$(reg_value "$SETUP_KEY" InstallPath)" "$install"
# "wine reg query" writes to a pipe in the ANSI code page (936 here).
value_line=$(reg_dump 'HKLM\SOFTWARE\Corbelwick\Utf8' | iconv -f CP936 -t UTF-8 | grep -F REG_SZ)
check "Chinese value name and data" "$(echo "$value_line" | sed -E 's/^[[:space:]]+//; s/[[:space:]]+REG_SZ[[:space:]]+/=/')" \
  "显示名称=奥斯特拉文 电脑管家"
m=$(manifest "$pf_dir")
check "manifest lists the Chinese link" "$(echo "$m" | grep -c '\\Desktop\\奥斯特拉文.lnk$')" 1
# wine writes non-ASCII file names only when the machine has the locale that LC_ALL names.
if locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  link=$(find -L "$drive_c/users" -path '*/Desktop/奥斯特拉文.lnk' 2>/dev/null | head -n1)
  check "desktop link with its Chinese name" "$([ -n "$link" ] && echo yes)" yes
  IFS=$'\037' read -r _ target _ description _ < <(wine "$LINK_INFO" "$(winepath -w "$link" 2>/dev/null)" 2>/dev/null |
    tr -d '\r' | tr '\t' '\037')
  check "link target" "$(printf '%s' "$target" | tr -s '\\')" "${install}QnMgr.exe"
  check "link description" "$description" "奥斯特拉文 说明"
else
  echo "note: no zh_CN.UTF-8 locale here; the link with a Chinese name is checked in the manifest only"
fi

# The product's unstall.exe removes what these lines made: the value, the key the install created,
# the link. It ends before the copy that deletes it: wait (at most 30 s) until its file is gone.
reg_forget
timeout 240 wine "$pf_win\\Corbelwick\\unstall.exe" /s >/dev/null 2>&1
check "unstall.exe /s exit code" "$?" 0
for _ in $(seq 1 150); do
  [ -e "$pf_dir/unstall.exe" ] || break
  sleep 0.2
done
check "the key with the Chinese value is gone" "$(reg_key_exists 'HKLM\SOFTWARE\Corbelwick\Utf8' && echo left)" ""
check "the Chinese link is gone" "$(find -L "$drive_c/users" -path '*/Desktop/奥斯特拉文.lnk' 2>/dev/null)" ""
finish

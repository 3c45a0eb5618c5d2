#!/usr/bin/env bash
# Unattended fresh installation of the example product ("/s"): the files with their stored
# times, the registry values, links, settings entries, manifest and uninstall entry, the queued
# programs started hidden, exit code 0.
# Usage: silent_fresh.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

run_setup '/s /LOG=C:\setup.log'
check "exit code" "$?" 0

install="$pf_win\\Corbelwick\\"

# The log: UTF-8 with byte-order mark, one timed line per step, the exit code last.
log_file="$drive_c/setup.log"
check "log begins with the byte-order mark" "$(head -c 3 "$log_file" 2>/dev/null | od -An -tx1 | tr -d ' ')" efbbbf
log=$(tail -c +4 "$log_file" 2>/dev/null | tr -d '\r')
check_match "log: first line" "$(echo "$log" | head -n1)" \
  '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  command line: "/s /LOG=C:.setup.log"; unattended: yes$'
# Each file is written under a new name and then renamed: the program's file is the rename's target.
check "log: the program file" "$(echo "$log" | grep -cF -- "-> \"${install}QnMgr.exe\"")" 1
# Every product file, plus the manifest and the install record.
check "log: every file" "$(( $(echo "$log" | grep -c '  file written: ') >= $(find "$PRODUCT_DIR" -type f | wc -l) ))" 1
check "log: the package's verdict" "$(echo "$log" | grep -c '  package: PKG_DONE (15)$')" 1
check_match "log: commands with their result" "$(echo "$log" | grep -c '  command: ".*" (done)$')" '^[1-9][0-9]*$'
check_match "log: programs started" "$(echo "$log" | grep -c '  program started: .*QnSvcMgr.exe')" '^[1-9][0-9]*$'
check "log: the exit code last" "$(echo "$log" | tail -n1 | cut -c22-)" "exit code: Installed (0)"
for f in QnMgr.exe QnSvcMgr.exe QnTray.exe unstall.exe Tavicore.dll Pellinor/PellinorSetup.exe \
         readme.txt Help/index.html Data/Skin/Default/skin.ini Data/Cache/g1/s1/part_1.dat; do
  if cmp -s "$PRODUCT_DIR/InstallDir/$f" "$pf_dir/$f"; then pass "file $f"; else fail "file $f differs or is missing"; fi
done
check "shared file" "$(cat "$common_dir/Corbelwick/shared.txt" 2>/dev/null)" \
  "$(cat "$PRODUCT_DIR/Common Files/Corbelwick/shared.txt")"
check "file count" "$(find "$pf_dir" -type f ! -name '*.log' ! -name Uninstall.dat ! -name UninstallRecord.dat | wc -l)" \
  "$(find "$PRODUCT_DIR/InstallDir" -type f | wc -l)"
for f in readme.txt QnMgr.exe Data/Skin/Default/Icons/icons.txt; do
  check "time of $f" "$(stat -c %Y "$pf_dir/$f")" "$(stat -c %Y "$PRODUCT_DIR/InstallDir/$f")"
done

# Setup key: base information, then the package's own WriteReg lines (Channel replaced).
check "InstallPath" "$(reg_value "$SETUP_KEY" InstallPath)" "$install"
check "Channel from the command list" "$(reg_value "$SETUP_KEY" Channel)" "example"
check "MainVersion" "$(reg_value "$SETUP_KEY" MainVersion)" "1.0"
check "ProductID" "$(reg_value "$SETUP_KEY" ProductID)" "1001"
time_text=$(reg_value "$SETUP_KEY" InstallTime)
check_match "InstallTime" "$time_text" '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
uuid=$(reg_value "$SETUP_KEY" UUID)
check_match "UUID from the hardware-id library" "$uuid" '.+-.+'
check "key without values" "$(reg_key_exists "$EXAMPLE_KEY\\components" && echo yes)" yes
check "macro in data" "$(reg_value "$EXAMPLE_KEY" DataDir)" "${install}\\Data"
check "dword value" "$(reg_value "$EXAMPLE_KEY" Runs)" "0x1"

settings="$pf_dir/Data/User.dat"
check "settings InstallDateTime" "$(setting "$settings" InstallDateTime)" "$time_text"
check "settings HardwareID" "$(setting "$settings" HardwareID)" "$uuid"
check "settings MainVersion kept" "$(setting "$settings" MainVersion)" "1.0"

# Links: desktop and the all-users programs folder.
desktop_link=$(find -L "$drive_c/users" -path '*/Desktop/Ostravin.lnk' 2>/dev/null | head -n1)
check "desktop link" "$([ -n "$desktop_link" ] && echo yes)" yes
programs="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ostravin"
check "programs link" "$([ -f "$programs/Ostravin.lnk" ] && echo yes)" yes
# wine writes non-ASCII file names only when the machine has the locale that LC_ALL names.
if locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  check "programs link with a Chinese name" "$([ -f "$programs/卸载Ostravin.lnk" ] && echo yes)" yes
else
  echo "note: no zh_CN.UTF-8 locale here; the link with a Chinese name is checked in the manifest only"
fi

# Manifest: files in archive order, then the links, then the registry keys and uninstall lines.
m=$(manifest "$pf_dir")
check "manifest first line" "$(echo "$m" | head -n1)" "[Files]"
check "manifest lists the program" "$(echo "$m" | grep -cxF "${install}QnMgr.exe")" 1
check "manifest lists the shared file" \
  "$(echo "$m" | grep -cxF "$pf_win\\Common Files\\Corbelwick\\shared.txt")" 1
check "manifest lists the Chinese link" "$(echo "$m" | grep -c '卸载Ostravin.lnk$')" 1
check "manifest sections" "$(echo "$m" | grep -n '^\[' | cut -d: -f2 | tr '\n' ' ')" "[Files] [RegPath] [Uninstall] "
check "manifest registry keys" "$(echo "$m" | sed -n '/^\[RegPath\]/,/^\[Uninstall\]/p' | sed '1d;$d')" \
"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup
HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components
HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example"
check "manifest uninstall lines" "$(echo "$m" | sed -n '/^\[Uninstall\]/,$p' | sed 1d)" \
"\"${install}\\QnTray.exe\" -quit
\"${install}\\QnSvcMgr.exe\" -uninstall -hide"
check "manifest ends with CR LF" "$(tail -c 2 "$pf_dir/Uninstall.dat" | od -An -c | tr -d ' ')" '\r\n'

# Uninstall entry.
check "DisplayIcon" "$(reg_value "$UNINSTALL_KEY" DisplayIcon)" "\"${install}QnMgr.exe\""
check "DisplayName" "$(reg_value "$UNINSTALL_KEY" DisplayName)" "Ostravin"
check "DisplayVersion" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" "1.0"
check_match "HelpLink" "$(reg_value "$UNINSTALL_KEY" HelpLink)" '^https?://'
check "Publisher" "$(reg_value "$UNINSTALL_KEY" Publisher)" "Halvoret"
check "UninstallString" "$(reg_value "$UNINSTALL_KEY" UninstallString)" "\"${install}unstall.exe\""
check "NoModify" "$(reg_type "$UNINSTALL_KEY" NoModify) $(reg_value "$UNINSTALL_KEY" NoModify)" "REG_DWORD 0x1"
check "NoRepair" "$(reg_type "$UNINSTALL_KEY" NoRepair) $(reg_value "$UNINSTALL_KEY" NoRepair)" "REG_DWORD 0x1"

# The queued programs, started hidden; the partner setup runs unattended when present.
check_started QnSvcMgr.exe "-hide" hidden
check_started QnTray.exe "" hidden
check_started Pellinor/PellinorSetup.exe "" any
check "the product's manager is not started" "$(fixture_log QnMgr.exe)" ""
finish

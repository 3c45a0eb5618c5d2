#!/usr/bin/env bash
# A product that writes one value each into keys Windows and other programs share (the system
# environment, the Run key, a file type's verb, the default user's Run key) beside its own keys, and
# two files into the system folder, one of which was there before: installed with /s and removed
# with /s, every shared key holds exactly what it held before, the product's values and keys are
# gone; the system folder's file from before stays (counted under SharedDLLs, counted down again),
# the one the product added is gone.
# Usage: uninstall_shared.sh <setup stub> <wine_launch.exe> <packtool> <product folder> <unstall.exe>
#                            <commands file> <version>
STUB=$1 LAUNCH_EXE=$2 PACKTOOL=$3 EXAMPLE_DIR=$4 UNINSTALL_EXE=$5 COMMANDS=$6 VERSION=$7
work=$(mktemp -d /tmp/uninstall-shared.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The example product with two system-folder files and the shared-key lines, made into a setup
# before lib.sh is sourced (it resolves the setup's Windows path once).
PRODUCT_DIR=$work/product
cp -r "$EXAMPLE_DIR" "$PRODUCT_DIR" || exit 1
mkdir -p "$PRODUCT_DIR/System32"
echo "the product's copy" >"$PRODUCT_DIR/System32/ostravin_runtime.dll"
echo "the product's own" >"$PRODUCT_DIR/System32/ostravin_added.dll"
cp "$COMMANDS" "$work/commands.txt"
printf '%s\r\n' \
  'WriteReg|HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment|OSTRAVIN_HOME|REG_SZ|$InstallDir' \
  'WriteReg|HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run|OstravinTray|REG_SZ|$InstallDir\QnTray.exe' \
  'WriteReg|HKEY_CLASSES_ROOT\txtfile\shell\Ostravin\command|Command|REG_SZ|$InstallDir\QnMgr.exe' \
  'WriteReg|HKEY_USERS\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\Run|Ostravin|REG_SZ|$InstallDir\QnTray.exe' \
  >>"$work/commands.txt"
"$PACKTOOL" make-setup --stub "$STUB" "$PRODUCT_DIR" --commands "$work/commands.txt" --version "$VERSION" \
  -o "$work/setup.exe" >"$work/make-setup.log" 2>&1 || { cat "$work/make-setup.log" >&2; echo "FAIL: make-setup" >&2; exit 1; }
SETUP_EXE=$work/setup.exe
. "$(dirname "$0")/lib.sh"
check "packtool check warns of the four shared keys" "$(grep -c 'warning \[shared-key\]' "$work/make-setup.log")" 4

# What Windows and other programs keep in the shared keys before the product comes.
shared_keys=('HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
             'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run'
             'HKCR\txtfile\shell' 'HKCR\txtfile\shell\open\command'
             'HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\Run')
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v OtherTray /d 'C:\other.exe' /f "$reg_view" >/dev/null 2>&1
wine reg add 'HKCR\txtfile\shell\open\command' /ve /d 'notepad.exe %1' /f >/dev/null 2>&1
wine reg add 'HKU\.DEFAULT\Software\Microsoft\Windows\CurrentVersion\Run' /v Other /d 'C:\other.exe' /f >/dev/null 2>&1
# Everything a key holds, values and sub-keys, as "wine reg query" lists it.
snapshot() { local key; for key in "${shared_keys[@]}"; do echo "[$key]"; wine reg query "$key" "$reg_view" 2>&1 | tr -d '\r'; done; }
before=$(snapshot)
found=0
for mark in OtherTray notepad.exe windir; do echo "$before" | grep -qi -- "$mark" && found=$((found + 1)); done
check "the shared keys are there" "$found" 3
for sys in system32 syswow64; do
  [ -d "$drive_c/windows/$sys" ] && echo "Windows' own copy" >"$drive_c/windows/$sys/ostravin_runtime.dll"
done

install_example
reg_forget
check "environment value written" "$(reg_value 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' OSTRAVIN_HOME)" \
  "$pf_win\\Corbelwick\\"
# (the macro join doubles the backslash, as in every path the setup expands)
check "verb written" "$(reg_value 'HKCR\txtfile\shell\Ostravin\command' Command)" "$pf_win\\Corbelwick\\\\QnMgr.exe"
system_dir=$(ls -d "$drive_c"/windows/{syswow64,system32} 2>/dev/null | while read -r d; do
  [ -f "$d/ostravin_added.dll" ] && echo "$d"; done | head -n1)
check "the product's system files written" "$([ -n "$system_dir" ] && cat "$system_dir/ostravin_runtime.dll")" "the product's copy"
check "a record beside the manifest" "$([ -f "$pf_dir/UninstallRecord.dat" ] && echo yes)" yes
check "the file that was there is counted" \
  "$(wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs' "$reg_view" 2>/dev/null | tr -d '\r' |
     grep -i 'ostravin_runtime.dll' | awk '{ print $NF }')" 0x2

run_uninstaller /s
check "unstall.exe /s exit code" "$?" "$EXIT_REMOVED"
after=$(snapshot)
check "every shared key holds exactly what it held before" "$after" "$before"
check "the product is gone" "$(remains)" ""
check "its verb is gone" "$(reg_key_exists 'HKCR\txtfile\shell\Ostravin' && echo exists)" ""
check "the system file from before stays" "$([ -f "$system_dir/ostravin_runtime.dll" ] && echo yes)" yes
check "the file the product added is gone" "$([ -e "$system_dir/ostravin_added.dll" ] && echo exists)" ""
check "the count is back to Windows' own" \
  "$(wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs' "$reg_view" 2>/dev/null | tr -d '\r' |
     grep -i 'ostravin_runtime.dll' | awk '{ print $NF }')" 0x1
finish

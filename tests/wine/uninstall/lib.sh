#!/usr/bin/env bash
# Helpers of the uninstaller's tests, on top of the end-to-end helpers (e2e/lib.sh): install the
# example product unattended, run its unstall.exe, and list what the product left behind.
# Sourced with SETUP_EXE, LAUNCH_EXE, PACKTOOL, PRODUCT_DIR and UNINSTALL_EXE (the build's
# unstall.exe) set.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# Exit codes of unstall.exe (src/uninstall/exit_code.h).
EXIT_REMOVED=0 EXIT_NOTHING_INSTALLED=1 EXIT_ENTRIES_REFUSED=8 EXIT_REMOVED_AT_RESTART=11

uninstaller_dir="$pf_dir"
uninstaller_win="$pf_win\\Corbelwick\\unstall.exe"

# install_example: the example product, unattended; fails the test when the setup does.
install_example() {
  run_setup "/s"
  check "setup.exe /s exit code" "$?" 0
  if ! cmp -s "$UNINSTALL_EXE" "$uninstaller_dir/unstall.exe"; then
    fail "the installed unstall.exe is not the build's uninstaller"
  fi
}

# run_uninstaller [parameters...]: runs the installed unstall.exe and waits for it, then for the
# copy that removes it (until its file is gone, at most 30 s). Returns the uninstaller's code.
run_uninstaller() {
  reg_forget
  timeout 240 wine "$uninstaller_win" "$@" >/dev/null 2>&1
  local code=$?
  for _ in $(seq 1 150); do
    [ -e "$uninstaller_dir/unstall.exe" ] || break
    sleep 0.2
  done
  return "$code"
}

# remains: every trace of the product left in the prefix, one per line (nothing when clean):
# files and folders in the install folder and the shared folder, links, registry keys.
remains() {
  reg_forget
  [ -d "$pf_dir" ] && find "$pf_dir" | sort | sed "s|^$drive_c|C:|"
  [ -d "$common_dir/Corbelwick" ] && find "$common_dir/Corbelwick" | sort | sed "s|^$drive_c|C:|"
  find "$drive_c/users" "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -iname '*ostravin*' 2>/dev/null |
    sort | sed "s|^$drive_c|C:|"
  local key
  for key in 'HKLM\SOFTWARE\Corbelwick' "$UNINSTALL_KEY"; do
    reg_key_exists "$key" && echo "$key"
  done
  return 0
}

# pending_deletes: the files Windows deletes at its next start (PendingFileRenameOperations).
pending_deletes() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations 2>/dev/null |
    tr -d '\r'
}

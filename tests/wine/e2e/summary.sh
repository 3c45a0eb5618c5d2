#!/usr/bin/env bash
# Prints what an installation of the example product left in the prefix: files, registry values,
# links, settings entries, the uninstall manifest and the uninstall entry.
# Usage: summary.sh <install folder, Windows form> ; WINEPREFIX set; PACKTOOL names packtool.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
SETUP_EXE=${SETUP_EXE:-/dev/null} LAUNCH_EXE=${LAUNCH_EXE:-/dev/null}
. "$here/lib.sh"
folder_win=${1:-"$pf_win\\Corbelwick\\"}
folder=$(unix_path "$folder_win")

echo "== Files in $folder_win"
if [ -d "$folder" ]; then
  echo "  $(find "$folder" -type f | wc -l) files, $(du -sh "$folder" | cut -f1)"
  (cd "$folder" && find . -maxdepth 2 -type f | sort | grep -v '/Cache/' | sed 's|^\./|  |')
  echo "  Common Files: $(cd "$common_dir" 2>/dev/null && find Corbelwick -type f 2>/dev/null | tr '\n' ' ')"
else
  echo "  (no install folder)"
fi

echo "== Registry $SETUP_KEY ($reg_view)"
for v in InstallPath InstallTime Channel MainVersion ProductID UUID; do
  printf '  %-12s %s\n' "$v" "$(reg_value "$SETUP_KEY" "$v")"
done
echo "== Registry $EXAMPLE_KEY ($reg_view)"
wine reg query "$EXAMPLE_KEY" "$reg_view" /s 2>/dev/null | tr -d '\r' | grep -v '^$' | sed 's/^/  /'

echo "== Settings ($folder_win""Data\\User.dat)"
for k in Channel MainVersion ProductID InstallDateTime HardwareID; do
  printf '  %-16s %s\n' "$k" "$(setting "$folder/Data/User.dat" "$k")"
done

echo "== Links"
find -L "$drive_c/users" "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -name '*.lnk' 2>/dev/null |
  grep -i 'ostravin' | sed "s|^$drive_c|  C:|"

echo "== Manifest (Uninstall.dat, without the cache files)"
manifest "$folder" | grep -v '\\Cache\\' | sed 's/^/  /'

echo "== Uninstall entry"
for v in DisplayIcon DisplayName DisplayVersion HelpLink Publisher UninstallString NoModify NoRepair; do
  printf '  %-16s %s\n' "$v" "$(reg_value "$UNINSTALL_KEY" "$v")"
done

echo "== Programs started by the setup"
for p in QnMgr.exe QnSvcMgr.exe QnTray.exe unstall.exe Pellinor/PellinorSetup.exe; do
  log=$(fixture_log "$p")
  [ -n "$log" ] && echo "  $p: $log"
done
exit 0

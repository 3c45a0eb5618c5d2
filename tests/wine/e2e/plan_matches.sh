#!/usr/bin/env bash
# packtool plan against the real thing: the unattended fresh installation of the example product
# under wine must have written exactly what "packtool plan --json" of the same package says:
# every file (size and time) and no other, every registry key and value and no other value in
# those keys, the links (target, arguments, description, icon, show command), the programs
# started, the settings entries, and the manifest byte for byte. Machine texts (the install time,
# the hardware-id library's answers) are compared by where they go, not by value.
# Usage: plan_matches.sh <setup.exe> <wine_launch.exe> <packtool> <product folder> <link_info.exe> <package>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 LINK_INFO=$5 PACKAGE=$6
. "$(dirname "$0")/lib.sh"

command -v jq >/dev/null || { fail "jq is needed to read the plan (Debian package jq)"; finish; }

run_setup "/s"
check "exit code" "$?" 0

# The prefix's user folder names the desktop; the rest of the layout is the lane's.
user=$(ls "$drive_c/users" | grep -vx Public | head -n1)
layout=()
[ "$pf_name" == "Program Files" ] && layout+=(--x64)
plan="$WINEPREFIX/plan.json"
"$PACKTOOL" plan "$PACKAGE" --json "${layout[@]}" --folder "16=C:\\users\\$user\\Desktop" >"$plan"
check "plan exit code" "$?" 0
q() { jq -r "$1" "$plan"; }
# Records of fields joined by the unit separator (jq's @tsv would escape the backslashes), read
# with IFS=$'\037', which keeps empty fields.
fields() { jq -r "$1 | map(tostring) | join(\"\u001f\")" "$plan"; }
check "plan's install folder" "$(q .installPath)" "$pf_win\\Corbelwick\\"

# Unix path of a plan path on drive C: (runs of backslashes are one separator to Windows).
win_to_unix() {
  local p=${1//\\//}
  p=$(printf '%s' "$p" | tr -s '/')
  printf '%s/%s' "$drive_c" "${p#C:/}"
}

# Files: each with the planned size and time (the settings file: the entries below are written
# into it afterwards); no file that the plan does not name.
bad=0
planned_files=$(mktemp)
while IFS=$'\037' read -r path size mtime written settings; do
  f=$(win_to_unix "$path")
  echo "$f" >>"$planned_files"
  if [ "$settings" == true ]; then
    [ -f "$f" ] || { echo "  $path: missing" >&2; bad=$((bad + 1)); }
  elif [ "$written" != true ] || [ "$(stat -c '%s %Y' "$f" 2>/dev/null)" != "$size $mtime" ]; then
    [ $bad -lt 5 ] && echo "  $path: planned $size bytes at $mtime, found '$(stat -c '%s %Y' "$f" 2>/dev/null)'" >&2
    bad=$((bad + 1))
  fi
done < <(fields '.files[] | [.path, .size, .unixTime, .written, .settingsWritten]')
check "files as planned ($(wc -l <"$planned_files") files)" "$bad" 0
found=$( (find "$pf_dir" "$common_dir/Corbelwick" -type f ! -name '*.log' ! -name Uninstall.dat ! -name UninstallRecord.dat) | sort)
check "no file beyond the plan" "$(comm -13 <(sort "$planned_files") <(echo "$found"))" ""
rm -f "$planned_files"

# Registry: every planned value with its type and data, and no other value in the planned keys.
# The install time and the hardware-id texts differ by machine: they are checked by form, and
# against the settings file below.
reg_root() { case $1 in HKEY_LOCAL_MACHINE) echo HKLM ;; HKEY_CURRENT_USER) echo HKCU ;; HKEY_CLASSES_ROOT) echo HKCR ;;
  HKEY_USERS) echo HKU ;; HKEY_CURRENT_CONFIG) echo HKCC ;; esac; }
keys=$(q '.registry | length')
for ((k = 0; k < keys; k++)); do
  key="$(reg_root "$(q ".registry[$k].root")")\\$(q ".registry[$k].key")"
  check "key $key exists" "$(reg_key_exists "$key" && echo yes)" yes
  planned_names=$(q ".registry[$k].values[].name" | sort)
  found_names=$(reg_dump "$key" | sed -nE 's/^    (.+)    REG_[A-Z_]+    ?.*$/\1/p' | sed -E 's/ +REG_[A-Z_]+.*$//' | sort)
  check "values of $key" "$found_names" "$planned_names"
  while IFS=$'\037' read -r name type data; do
    [ "$type" == REG_DWORD ] || [ "$type" == REG_QWORD ] && data=$(printf '0x%x' "$data")
    case $name in
      InstallTime) check_match "$key $name" "$(reg_value "$key" "$name")" '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' ;;
      UUID) check "$key $name (planned from the library's two texts)" "$data" "{getVireoUUID}-{gethardid}"
            check_match "$key $name" "$(reg_value "$key" "$name")" '^.+-.+$' ;;
      *) check "$key $name" "$(reg_type "$key" "$name") $(reg_value "$key" "$name")" "$type $data" ;;
    esac
  done < <(fields ".registry[$k].values[] | [.name, .type, .data]")
done

# Settings entries: the install time and the hardware id, as in the setup key.
settings_file=$(win_to_unix "$(q '.settings[0].file')")
check "settings entries planned" "$(q '[.settings[].key] | join(" ")')" "InstallDateTime HardwareID"
check "settings InstallDateTime" "$(setting "$settings_file" InstallDateTime)" "$(reg_value "$SETUP_KEY" InstallTime)"
check "settings HardwareID" "$(setting "$settings_file" HardwareID)" "$(reg_value "$SETUP_KEY" UUID)"

# Links: read back through the shell's link object. wine writes a file name with Chinese
# characters only when the machine has the locale that LC_ALL names.
chinese_names=yes
locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' || chinese_names=no
norm() { printf '%s' "$1" | tr -s '\\' | tr '[:upper:]' '[:lower:]'; }
links=$(q '.links | length')
for ((l = 0; l < links; l++)); do
  file=$(q ".links[$l].file")
  if [ "$chinese_names" == no ] && printf '%s' "$file" | LC_ALL=C grep -q '[^ -~]'; then
    echo "note: no zh_CN.UTF-8 locale here; $file is checked in the manifest only"
    continue
  fi
  check "link $file exists" "$([ -f "$(win_to_unix "$file")" ] && echo yes)" yes
  IFS=$'\037' read -r _ target arguments description icon index _ < <(wine "$LINK_INFO" "$file" 2>/dev/null | tr -d '\r' | tr '\t' '\037')
  check "link $file target" "$(norm "$target")" "$(norm "$(q ".links[$l].target")")"
  check "link $file arguments" "$arguments" "$(q ".links[$l].arguments")"
  check "link $file description" "$description" "$(q ".links[$l].description")"
  planned_icon=$(q ".links[$l].icon")
  if [ -n "$planned_icon" ]; then
    check "link $file icon" "$(norm "$icon"),$index" "$(norm "$planned_icon"),$(q ".links[$l].iconIndex")"
  else
    check "link $file has no icon of its own" "$icon" ""
  fi
  # The header's ShowCommand field (offset 60), as stored.
  check "link $file show command" "$(od -An -tu4 -j60 -N4 "$(win_to_unix "$file")" | tr -d ' ')" \
    "$(q ".links[$l].showCommand")"
done

# Programs: each planned start happened once, hidden where planned; nothing else started.
starts=$(q '.starts | length')
for ((s = 0; s < starts; s++)); do
  cmd=$(q ".starts[$s].commandLine")
  if [ "$(q ".starts[$s].byPath")" == true ]; then
    exe=${cmd#"$pf_win\\Corbelwick\\"}
    check_started "${exe//\\//}" "" any
  else
    exe=${cmd#\"}
    exe=${exe%%\"*}
    params=${cmd#\"*\"}
    params=$(printf '%s' "$params" | sed -E 's/^ +//; s/ +$//')
    check_started "$(basename "${exe//\\//}")" "$params" "$([ "$(q ".starts[$s].show")" == hidden ] && echo hidden || echo any)"
  fi
done
check "programs started" "$(tr -d '\r' <"$fixture_log_file" 2>/dev/null | grep -c '^exe=')" "$starts"

# Manifest: byte for byte.
check "manifest bytes" "$(md5sum <"$pf_dir/Uninstall.dat" | cut -d' ' -f1) $(stat -c %s "$pf_dir/Uninstall.dat")" \
  "$(q .manifest.md5) $(q .manifest.size)"
check "uninstall entry in the plan" "$(q '.uninstallEntry.values | length')" 8
finish

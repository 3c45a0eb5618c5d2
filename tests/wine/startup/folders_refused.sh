#!/usr/bin/env bash
# Install folders the setup cannot use end an unattended run with InvalidFolder (8) after the
# message, before anything is written: no folder, no file, no registry entry. One row at the
# length limit (folder + vendor folder + the package's longest file path = 259) installs.
# Usage: folders_refused.sh <setup_sample.exe> <wine_launch.exe> <packtool> <sample product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/../e2e/lib.sh"

[ "$(head -c 2 "$SETUP_EXE")" == MZ ] || { echo "not a Windows program: $SETUP_EXE" >&2; exit 1; }

# A relative folder would land in the setup's current folder: a folder of the test's own.
cwd=$(mktemp -d)
trap 'rm -rf "$cwd"' EXIT
cd "$cwd" || exit 1

# The sample's longest file below the install folder is "Data\notes.txt" (14 units):
# "C:\<n>\Corbelwick\" + 14 + the NUL is n + 30 units.
at_limit="C:\\$(printf 'a%.0s' $(seq 1 230))"
over_limit="C:\\$(printf 'b%.0s' $(seq 1 231))"

while IFS='|' read -r folder what; do
  [ -z "$folder" ] && continue
  start_setup "/s /d=$folder"
  answer_box Return >/dev/null || fail "$what: no message box"
  wait_setup 120
  check "$what: exit code" "$?" 8
  check "$what: nothing written" \
    "$(find "$drive_c" "$cwd" -mindepth 1 \( -iname 'corbelwick' -o -name 'x' -o -iname 'con' -o -name 'relative' \
         -o -name 'bbb*' \) -print 2>/dev/null)" ""
  check "$what: not registered" "$(reg_key_exists "$SETUP_KEY" && echo registered)" ""
done <<ROWS
\\\\?\\C:\\x|a \\\\?\\ path
\\\\.\\C:\\x|a \\\\.\\ path
C:\\CON|a device name
relative\\dir|a relative folder
$over_limit|a file path of 260 units
ROWS

run_setup "/s /d=$at_limit"
check "at the limit: exit code" "$?" 0
check "at the limit: the longest file" \
  "$(cat "$(unix_path "$at_limit")/Corbelwick/Data/notes.txt" 2>/dev/null)" "第二个文件"
finish

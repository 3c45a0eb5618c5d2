#!/usr/bin/env bash
# A file the setup cannot write (a folder stands at its name) fails the run, which is undone:
#  - an upgrade, unattended, that fails half-way: exit 16 (WriteFailed) after its message; every
#    earlier file, the settings file, the manifest and the registration are as they were, and no
#    new or kept-aside name is left;
#  - a fresh install, unattended, whose shared file is blocked: exit 16, nothing of the product.
# Usage: failed_write.sh <setup.exe> <wine_launch.exe> <packtool> <product folder>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4
. "$(dirname "$0")/lib.sh"

# The product's files with their digests, and the registry keys the setup writes.
state() {
  (cd "$drive_c" && find "Old Place" "$pf_name/Corbelwick" "$pf_name/Common Files/Corbelwick" \
     -printf '%y %p\n' 2>/dev/null | sort)
  (cd "$drive_c" && find "Old Place" "$pf_name/Common Files/Corbelwick" -type f -exec md5sum {} + 2>/dev/null | sort -k2)
  reg_forget
  local key
  for key in "$UNINSTALL_KEY" "$SETUP_KEY" "$EXAMPLE_KEY"; do
    echo "== $key"
    reg_dump "$key"
  done
}

# ---- Fresh install whose shared file cannot be written ----
mkdir -p "$common_dir/Corbelwick/shared.txt/inside"
before=$(state)
start_setup '/s'
answer_box Return >/dev/null || fail "fresh: no message"
wait_setup 240
check "fresh: exit code" "$?" 16
check "fresh: nothing of the product" "$(state)" "$before"
check "fresh: no install folder" "$([ -e "$pf_dir" ] && echo exists)" ""
rm -rf "$common_dir/Corbelwick"

# ---- Upgrade that fails half-way ----
run_setup '/s /d="C:\Old Place"'
check "first installation" "$?" 0
old="$drive_c/Old Place/Corbelwick"
settings="$old/Data/User.dat"
[ -f "$old/QnMgr.exe" ] || { fail "no first installation"; finish; }
set_setting "$settings" MainVersion 0.9

# The victim: a file of the install folder half-way down the package's list (not the settings
# file, which tells the next run what is installed, nor a program the runs start or stop).
mapfile -t listed < <(manifest "$old" | grep -F 'C:\Old Place\Corbelwick\' | grep -viF '\Data\User.dat' |
  grep -viE '\.(exe|dll)$')
[ "${#listed[@]}" -ge 4 ] || { fail "too few files listed: ${#listed[@]}"; finish; }
victim=$(unix_path "${listed[$((${#listed[@]} / 2))]}")
echo "victim: $victim"
rm -f "$victim"
mkdir -p "$victim/inside"
# A file the upgrade replaces before the victim: it must come back with its earlier bytes.
first=$(unix_path "${listed[0]}")
printf 'earlier bytes' >"$first"

before=$(state)
clear_fixture_log
# Nobody answers: the message box closes by itself after its 30 seconds; the log tells what it said.
run_setup '/s /log=C:\upgrade.log' 300
check "upgrade: exit code" "$?" 16
victim_win=${listed[$((${#listed[@]} / 2))]}
ulog=$(tail -c +4 "$drive_c/upgrade.log" 2>/dev/null | tr -d '\r' | cut -c22-)
check "upgrade: the message names the file" \
  "$(grep '^message: ' <<<"$ulog" | grep -cF "${victim_win##*\\}")" 1
check "upgrade: the log ends with the code" "$(tail -n1 <<<"$ulog")" "exit code: WriteFailed (16)"
after=$(state)
check "upgrade: files, settings, manifest and registration as they were" "$after" "$before"
[ "$after" == "$before" ] || diff <(echo "$before") <(echo "$after") >&2
check "upgrade: the earlier bytes are back" "$(cat "$first")" "earlier bytes"
check "upgrade: no new or aside names left" \
  "$(find "$old" -regextype posix-extended -regex '.*\.(new|tmp)[0-9]*' | head -n3)" ""
check "upgrade: the earlier version stays recorded" "$(setting "$settings" MainVersion)" "0.9"

# The next run, with the obstacle gone, completes the upgrade.
rm -rf "$victim"
run_setup '/s'
check "next run: exit code" "$?" 0
check "next run: the file is written" "$([ -f "$victim" ] && echo yes)" yes
check "next run: version recorded" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" "1.0"
finish

#!/usr/bin/env bash
# Every way an unattended run can end gives its own exit code (session/exit_code.h, the README's
# table): each row starts one setup with an exact command line over a prepared earlier
# installation (or none), answers the one message box the run shows (or, unattended, lets it close
# by itself after its 30 seconds), and compares the code.
# Usage: exit_codes.sh <setup_sample.exe> <setup_corrupt.exe> <setup_undecodable.exe>
#        <wine_launch.exe> <packtool> <undecodable package>
set -uo pipefail
sample=$1 corrupt=$2 undecodable=$3 launch=$4 packtool=$5 undecodable_pkg=$6
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

verdict=$("$packtool" verify "$undecodable_pkg" 2>&1)
[[ "$verdict" == *"PKG_DECODE_FAILED (12)"* ]] || fail "packtool: '$verdict', expected PKG_DECODE_FAILED (12)"

reg_view=${LANE_REG_VIEW:-/reg:64}
setup_key='HKLM\SOFTWARE\Corbelwick\Setup'
old_dir="$WINEPREFIX/drive_c/Old/Corbelwick"
# earlier <none|same|newer>: the earlier installation that the environment check finds. The
# sample package's version is 2.5.0.7.
earlier() {
  wine reg delete "$setup_key" /f "$reg_view" >/dev/null 2>&1
  rm -rf "$old_dir"
  [ "$1" == none ] && return
  mkdir -p "$old_dir/Data"
  local version=2.5.0.7
  [ "$1" == newer ] && version=9.0
  "$packtool" settings set "$old_dir/Data/User.dat" BaseInfo MainVersion "$version" >/dev/null ||
    fail "packtool settings set"
  wine reg add "$setup_key" /v InstallPath /d 'C:\Old\Corbelwick\' /f "$reg_view" >/dev/null 2>&1 ||
    fail "reg add InstallPath"
}

# end_all: ends every Windows process of the prefix and waits until they are gone, so that a row
# whose setup did not end cannot leave a copy that holds the single-instance guard for the rows
# after it.
end_all() {
  wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
}

# run <exe> <parameters> <window name regex or -> <key>: starts the setup, answers the first
# window of that name with the key (again until the window has gone), waits for the end; prints
# the exit code (124: no end within 120 s; everything the row started is then ended).
run() {
  local exe=$1 params=$2 window=$3 key=$4 pid id=""
  wine "$launch" "$(winepath -w "$exe")" "$params" >/dev/null 2>&1 &
  pid=$!
  if [ "$window" != - ]; then
    for _ in $(seq 1 600); do
      id=$(xdotool search --onlyvisible --name "$window" 2>/dev/null | head -1)
      [ -n "$id" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$id" ]; then
      # A box may take its first key before it is ready for it: answer until it has gone.
      for _ in $(seq 1 50); do
        xdotool key --window "$id" "$key" >/dev/null 2>&1
        for _ in $(seq 1 5); do
          xdotool search --onlyvisible --name "$window" 2>/dev/null | grep -qx "$id" || break 2
          sleep 0.1
        done
      done
    else
      echo "no window '$window'" >&2
    fi
  fi
  for _ in $(seq 1 1200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    end_all
    echo 124
    return
  fi
  wait "$pid"
  echo $?
}

long="C:\\$(printf 'x%.0s' $(seq 1 300))"
# A folder where the sample's readme.txt goes: that file cannot be written.
mkdir -p "$WINEPREFIX/drive_c/Blocked/Corbelwick/readme.txt"
# setup|parameters|earlier installation|window answered (- none)|key|exit code|case
while IFS='|' read -r which params prior window key want what; do
  [ -z "$which" ] && continue
  case "$which" in
  sample) exe=$sample ;;
  corrupt) exe=$corrupt ;;
  undecodable) exe=$undecodable ;;
  esac
  earlier "$prior"
  rm -rf "$WINEPREFIX/drive_c/Target"
  got=$(run "$exe" "${params//@LONG@/$long}" "$window" "$key")
  if [ "$got" == "$want" ]; then echo "ok: $what -> $got"; else fail "$what: exit code $got, want $want"; fi
done <<'ROWS'
sample|/?|none|^Ostravin|Return|15|help
corrupt|/s /d=C:\Target|none|^MsgBoxForm$|Return|2|damaged package
undecodable|/s /d=C:\Target|none|^MsgBoxForm$|Return|3|failed extraction
sample|/s|newer|^MsgBoxForm$|Return|4|refused version
sample||same|^MsgBoxForm$|n|5|declined question
sample|/s /d=Q:\Target|none|^MsgBoxForm$|Return|7|no space (no such disk)
sample|/s /d=@LONG@|none|^MsgBoxForm$|Return|8|invalid folder
sample|/s /d=C:\Blocked|none|^MsgBoxForm$|Return|16|a file that cannot be written
sample|/s /log=C:\refused.log|newer|-|-|4|refused version, nobody answers: the box closes by itself
undecodable|/s /d=C:\Target|none|-|-|3|failed extraction, nobody answers
sample|"/d=C:\Some Where" /S|none|-|-|0|installed, the whole argument quoted
sample|/s /d=C:\Target|none|-|-|0|installed
ROWS

[ -f "$WINEPREFIX/drive_c/Target/Corbelwick/readme.txt" ] || fail "the installed row wrote no files"
[ -f "$WINEPREFIX/drive_c/Some Where/Corbelwick/readme.txt" ] || fail "the quoted folder's row wrote no files there"

# The log of the refused run says why and how it ended.
log=$(tail -c +4 "$WINEPREFIX/drive_c/refused.log" 2>/dev/null | tr -d '\r' | cut -c22-)
grep -qxF 'earlier installation: version "9.0" in "C:\Old\Corbelwick\", newer than the package (package version 2.5.0.7)' \
  <<<"$log" || fail "the refused run's log names no earlier installation: $log"
grep -qxF 'message: "您要安装的版本比原来版本低，安装终止！"' <<<"$log" || fail "the refused run's log names no message: $log"
[ "$(tail -n1 <<<"$log")" == "exit code: NewerVersionInstalled (4)" ] || fail "the refused run's log ends otherwise: $log"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"

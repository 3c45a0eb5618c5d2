#!/usr/bin/env bash
# Helpers of the end-to-end tests: run the setup in the test's prefix, read back what it left
# (files, registry, links, settings, manifest), drive its windows with xdotool.
# Sourced by each test with: SETUP_EXE, LAUNCH_EXE, PACKTOOL, PRODUCT_DIR set.
set -uo pipefail

status=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*" >&2; status=1; return 0; }
# check <label> <actual> <expected>
check() {
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', want '$3'"; return 1; fi
}
# check_match <label> <actual> <extended regex>
check_match() {
  if [[ "$2" =~ $3 ]]; then pass "$1"; else fail "$1: got '$2', want /$3/"; fi
}
finish() {
  if [ "$status" -ne 0 ]; then echo "== some checks failed" >&2; fi
  exit "$status"
}

drive_c="$WINEPREFIX/drive_c"

# Keep every effect inside the throwaway prefix: the user's shell folders of a booted prefix are
# links into the Unix home (the desktop link would land there), and wine's menu builder would add
# desktop entries for the links.
isolate_prefix() {
  local d
  find "$drive_c/users" -type l | while read -r d; do
    rm -f "$d"
    mkdir -p "$d"
  done
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
}
isolate_prefix
# Where the build under test lands on 64-bit Windows (lane.sh): the 32-bit build's CSIDL 38 and
# 43 are under "Program Files (x86)", and its HKLM\SOFTWARE is the 32-bit registry view, which
# every registry read here names.
pf_name=${LANE_PROGRAM_FILES:-Program Files}
pf_win="C:\\$pf_name"
pf_dir="$drive_c/$pf_name/Corbelwick"
common_dir="$drive_c/$pf_name/Common Files"
reg_view=${LANE_REG_VIEW:-/reg:64}
win_setup=$(winepath -w "$SETUP_EXE" 2>/dev/null)

# Unix path of a Windows path inside the prefix.
unix_path() { winepath -u "$1" 2>/dev/null; }

# run_setup <parameter text> [timeout seconds]: starts setup.exe with exactly "<exe>" <text>
# and waits; prints nothing, returns the exit code (124 on timeout).
run_setup() {
  reg_forget
  timeout "${2:-240}" wine "$LAUNCH_EXE" "$win_setup" "$1" >/dev/null 2>&1
}
# start_setup <parameter text>: the same in the background; SETUP_PID is the launcher's pid.
start_setup() {
  reg_forget
  wine "$LAUNCH_EXE" "$win_setup" "$1" >/dev/null 2>&1 &
  SETUP_PID=$!
}
# wait_setup [timeout seconds]: waits for the background setup; returns its exit code.
wait_setup() {
  local t=${1:-120}
  for _ in $(seq 1 $((t * 10))); do
    if ! kill -0 "$SETUP_PID" 2>/dev/null; then
      wait "$SETUP_PID"
      return $?
    fi
    sleep 0.1
  done
  kill "$SETUP_PID" 2>/dev/null
  return 124
}

# Registry reads go through one "wine reg query" per key (each start of wine costs seconds on a
# busy machine); the copies are dropped whenever the setup runs again.
reg_cache="$WINEPREFIX/.e2e-reg"
reg_forget() { rm -rf "$reg_cache"; }
reg_dump() {
  local file
  file="$reg_cache/$(echo "$1" | md5sum | cut -c1-16)"
  if [ ! -f "$file" ]; then
    mkdir -p "$reg_cache"
    if wine reg query "$1" "$reg_view" 2>/dev/null | tr -d '\r' >"$file.tmp" && [ -s "$file.tmp" ]; then
      mv "$file.tmp" "$file"
    else
      : >"$file"
      rm -f "$file.tmp"
      touch "$file.missing"
    fi
  fi
  cat "$file"
}
# reg_value <key> <value name>: the data of a value ('' when missing).
reg_value() {
  reg_dump "$1" | sed -nE "s/^[[:space:]]+$2[[:space:]]+REG_[A-Z_]+[[:space:]]*//p" | head -n1
}
reg_type() {
  reg_dump "$1" | sed -nE "s/^[[:space:]]+$2[[:space:]]+(REG_[A-Z_]+).*/\1/p" | head -n1
}
reg_key_exists() {
  reg_dump "$1" >/dev/null
  [ ! -f "$reg_cache/$(echo "$1" | md5sum | cut -c1-16).missing" ]
}

SETUP_KEY='HKLM\SOFTWARE\Corbelwick\Setup'
UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Corbelwick'
EXAMPLE_KEY='HKLM\SOFTWARE\Corbelwick\Example'

# setting <User.dat> <key>: [BaseInfo] entry of the product's encoded settings file.
setting() { "$PACKTOOL" settings get "$1" BaseInfo "$2" 2>/dev/null; }
set_setting() { "$PACKTOOL" settings set "$1" BaseInfo "$2" "$3" >/dev/null; }

# manifest <folder>: Uninstall.dat of an install folder as UTF-8 lines without CR.
manifest() { iconv -f CP936 -t UTF-8 "$1/Uninstall.dat" 2>/dev/null | tr -d '\r'; }

# Records of the fixture programs (the product's programs started by the setup): every one
# appends "exe=<file>\tshow=<n>\tflags=<hex>\tcmd=<command line>" to the log that
# SETUP_FIXTURE_LOG names, which the setup's children inherit.
fixture_log_file="$drive_c/fixture.log"
export SETUP_FIXTURE_LOG='C:\fixture.log'
# fixture_log <program file name>: its records, one line each: "<show> <parameters>", where the
# parameters are the command line without the quoted program path.
fixture_log() {
  [ -f "$fixture_log_file" ] || return 0
  tr -d '\r' <"$fixture_log_file" | awk -F '\t' -v exe="$(basename "$1")" '
    $1 == "exe=" exe {
      show = substr($2, 6); cmd = substr($4, 5)
      if (substr(cmd, 1, 1) == "\"") { i = index(substr(cmd, 2), "\""); rest = substr(cmd, i + 2) }
      else { i = index(cmd, exe); rest = i ? substr(cmd, i + length(exe)) : "" }
      sub(/^ +/, "", rest); sub(/ +$/, "", rest)
      print show " " rest
    }'
}
clear_fixture_log() { rm -f "$fixture_log_file"; }
# check_started <program file name> <parameters> <hidden|any>: some start of the program had
# exactly these parameters (and, for hidden, the show state SW_HIDE). A program the setup starts
# as it ends (the partner setup) may write its record after the setup has gone: up to 10 s.
check_started() {
  local line show params
  for _ in $(seq 1 50); do
    while IFS= read -r line; do
      show=${line%% *}
      params=${line#* }
      if [ "$params" == "$2" ] && { [ "$3" != hidden ] || [ "$show" == 0 ]; }; then
        pass "$1 started with '$2' ($3)"
        return
      fi
    done < <(fixture_log "$1")
    sleep 0.2
  done
  fail "$1 not started with '$2' ($3); records: $(fixture_log "$1" | tr '\n' '|')"
}

# ---- windows ----

# wait_window <name regex> [timeout s]: prints the id of the first visible window whose name
# matches, or nothing after the timeout.
wait_window() {
  local t=${2:-60} id
  for _ in $(seq 1 $((t * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}
# wait_main [timeout s]: the id of the visible main window (550x400; the application's own
# window carries the same title), or nothing after the timeout.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name 'Ostravin' 2>/dev/null); do
    if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 550x400'; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
wait_main() {
  local t=${1:-60}
  for _ in $(seq 1 $((t * 5))); do
    main_window && return 0
    sleep 0.2
  done
  return 1
}
wait_main_gone() {
  local t=${1:-60}
  for _ in $(seq 1 $((t * 5))); do
    main_window >/dev/null || return 0
    sleep 0.2
  done
  return 1
}
# wait_no_window <name regex> [timeout s]
wait_no_window() {
  local t=${2:-60}
  for _ in $(seq 1 $((t * 5))); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  return 1
}
# click <window id> <x> <y> [button]: a click at window-relative client coordinates.
click() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.2 click "${4:-1}" >/dev/null 2>&1
  sleep 0.5
}
# answer_box <key> [timeout s]: waits for the message box (60 s unless told) and answers it with a key
# (Return, y, n, Escape).
# Prints the box's window id.
answer_box() {
  local id
  id=$(wait_window 'MsgBoxForm' "${2:-60}") || return 1
  sleep 0.5
  xdotool key --window "$id" "$1" >/dev/null 2>&1
  echo "$id"
}
# shot <window id> <file>: a PNG of the window's client area.
shot() { import -window "$1" "$2" >/dev/null 2>&1; }

# wait_file <path> [timeout s]
wait_file() {
  local t=${2:-60}
  for _ in $(seq 1 $((t * 5))); do
    [ -e "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

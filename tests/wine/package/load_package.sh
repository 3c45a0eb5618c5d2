#!/usr/bin/env bash
# load_package.sh <probe.exe> <probe_bare.exe>
# The probe reads the package resource from its own file: where the build put it, and copied to a
# folder whose name has non-ASCII characters, and to one whose path is longer than MAX_PATH (the
# module's file name needs the grown buffer).
set -u
probe=$1 bare=$2
work=$(mktemp -d /tmp/load-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0

run_probe() { # <exe> <what>
  local out code
  out=$(wine "$1")
  code=$?
  echo "$out"
  [ $code -eq 0 ] || { echo "FAIL: probe $2 exited $code"; status=1; return; }
  case "$out" in *"version 3.1, 2 files, result PKG_OK"*) ;; *) echo "FAIL: unexpected output ($2)"; status=1 ;; esac
}

run_probe "$probe" "with the package"

wide="$work/安装程序 Ünïcode"
mkdir -p "$wide" && cp "$probe" "$wide/探针.exe"
run_probe "$wide/探针.exe" "in a non-ASCII folder"

long=$work
for i in 1 2 3 4 5 6; do long="$long/folder-with-a-long-name-number-$i-of-six"; done
mkdir -p "$long" && cp "$probe" "$long/load_package_probe.exe"
echo "long path: $(( ${#long} + 23 )) characters"
run_probe "$long/load_package_probe.exe" "at a path of more than 260 characters"

out=$(wine "$bare")
code=$?
echo "$out"
[ $code -eq 20 ] || { echo "FAIL: probe without a package exited $code, expected 20"; status=1; }
[ $status -eq 0 ] && echo PASS
exit $status

#!/usr/bin/env bash
# load_package.sh <probe.exe> <probe_bare.exe>
set -u
probe=$1 bare=$2
out=$(wine "$probe")
code=$?
echo "$out"
[ $code -eq 0 ] || { echo "FAIL: probe with the package exited $code"; exit 1; }
case "$out" in *"version 3.1, 2 files, result PKG_OK"*) ;; *) echo "FAIL: unexpected output"; exit 1 ;; esac
out=$(wine "$bare")
code=$?
echo "$out"
[ $code -eq 20 ] || { echo "FAIL: probe without a package exited $code, expected 20"; exit 1; }
echo PASS

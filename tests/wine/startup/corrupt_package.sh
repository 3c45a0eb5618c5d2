#!/usr/bin/env bash
# A setup that carries a package with one flipped byte in its packed data reports the digest
# failure PKG_BAD_DIGEST (11) and still exits with 0.
# Usage: corrupt_package.sh <setup.exe>
set -uo pipefail
setup=$1
# Inside the test's own prefix, which the harness removes afterwards.
work=$(mktemp -d "$WINEPREFIX/startup-test.XXXXXX")
timeout 60 wine "$setup" /s 2>"$work/err"
rc=$?
line=$(grep -a 'result:' "$work/err" | tr -d '\r')
echo "exit code $rc, $line"
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc, expected 0" >&2; exit 1; }
[ "$line" = "result: PKG_BAD_DIGEST (11)" ] || { echo "FAIL: expected 'result: PKG_BAD_DIGEST (11)'" >&2; exit 1; }
echo "PASS"

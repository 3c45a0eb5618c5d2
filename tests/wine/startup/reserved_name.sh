#!/usr/bin/env bash
# A package holding a name Windows reserves ("aux.txt"), made by hand as packtool build refuses
# it, is a damaged package for the setup (2, after the message) and for packtool verify, and the
# setup writes nothing of it.
# Usage: reserved_name.sh <setup_reserved.exe> <wine_launch.exe> <packtool> <the package>
SETUP_EXE=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PACKAGE=$4 PRODUCT_DIR=
. "$(dirname "$0")/../e2e/lib.sh"

[ "$(head -c 2 "$SETUP_EXE")" == MZ ] || { echo "not a Windows program: $SETUP_EXE" >&2; exit 1; }
verdict=$("$PACKTOOL" verify "$PACKAGE" 2>&1)
check_match "packtool verify" "$verdict" 'record 2 \(\$InstallDir\\aux\.txt\): name with a device name'

start_setup '/s /d=C:\Target'
answer_box Return >/dev/null || fail "no message box"
wait_setup 120
check "exit code" "$?" 2
check "nothing written" "$(find "$drive_c/Target" -print 2>/dev/null)" ""
check "not registered" "$(reg_key_exists "$SETUP_KEY" && echo registered)" ""
finish

#!/usr/bin/env bash
# Boots the template wine prefix that every wine test copies (booting one takes ~15 s; a copy
# takes well under a second). Usage: boot_template.sh <prefix-dir>
set -euo pipefail
prefix=$1
if [ -f "$prefix/.booted" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY
wine wineboot -i >/dev/null 2>&1
wineserver -w
touch "$prefix/.booted"
echo "wine template prefix ready: $prefix"

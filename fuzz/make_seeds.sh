#!/usr/bin/env bash
# Seeds of the fuzz targets, made by packtool from the example product and command list:
#   make_seeds.sh <packtool> <seed-dir>
# Writes <seed-dir>/<target>/... for each target of fuzz/CMakeLists.txt (the folder is replaced).
set -euo pipefail
packtool=$1
out=$2
src="$(cd "$(dirname "$0")/.." && pwd)"
rm -rf "$out"
mkdir -p "$out"/{package,archive,command_line,command_list,settings,string_list}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A small product: a few files in two macro folders, the example's command list.
product=$work/product
mkdir -p "$product/InstallDir/Data" "$product/Common Files/Corbelwick"
cp "$src/examples/product/InstallDir/readme.txt" "$product/InstallDir/"
printf 'shared\r\n' >"$product/Common Files/Corbelwick/shared.txt"
"$packtool" settings set "$product/InstallDir/Data/User.dat" BaseInfo Channel example >/dev/null
"$packtool" settings set "$product/InstallDir/Data/User.dat" BaseInfo MainVersion 1.0 >/dev/null
commands=$src/examples/commands.txt
"$packtool" build "$product" --version 1.0 --commands "$commands" --mtime 1600000000 --dict 64K \
  -o "$out/package/example.pkg"
printf 'WriteReg|HKEY_CURRENT_USER\\Software\\A|V|REG_SZ|$InstallDir\r\n' >"$work/one.txt"
"$packtool" build "$product" --version 2.5.1 --commands "$work/one.txt" --mtime 0 --dict 4K \
  -o "$out/package/small.pkg"

# Archives: FileCount as 4 bytes little-endian, then the decompressed archive (the package's
# stream after its 48-byte header is LZMA-alone, which xz reads).
for pkg in "$out"/package/*.pkg; do
  count=$("$packtool" list "$pkg" | sed -n 's/^FileCount: //p')
  name=$(basename "$pkg" .pkg)
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((count & 255)) $((count >> 8 & 255)) \
    $((count >> 16 & 255)) $((count >> 24 & 255)))" >"$out/archive/$name"
  tail -c +49 "$pkg" | xz --format=lzma -dc >>"$out/archive/$name"
done

# Command lines as the setup gets them, its own name first.
printf '"C:\\Users\\u\\Downloads\\setup.exe" /s' >"$out/command_line/silent"
printf 'setup.exe /S /d="D:\\Apps\\Corbelwick"' >"$out/command_line/quoted"
printf 'C:\\"A B"\\setup.exe  /d=E:\\Tools /s ' >"$out/command_line/unquoted"

cp "$commands" "$out/command_list/example.txt"
cp "$product/InstallDir/Data/User.dat" "$out/settings/User.dat"
printf '[1]\r\nkey=00\r\n\r\n[2]\r\n;comment\r\n=\r\n' >"$out/settings/plain.ini"

# Text with each byte-order mark, and without one (code page 936: 快捷方式).
printf '\xEF\xBB\xBFline one\r\nline two' >"$out/string_list/utf8"
printf '\xFF\xFEa\x00\r\x00\n\x00b\x00' >"$out/string_list/utf16le"
printf '\xFE\xFF\x00a\x00\r\x00b' >"$out/string_list/utf16be"
printf '\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD\rx\n' >"$out/string_list/ansi"
cp "$out/command_list/example.txt" "$out/string_list/commands"

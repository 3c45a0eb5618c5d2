#!/usr/bin/env bash
# packtool_round_trip.sh <packtool.exe> [host-packtool]: build, list, verify and extract under wine, with a
# Chinese file name (code page 936), and the exit codes of a damaged package and an unsafe path.
set -u
packtool=$1
host_packtool=${2:-}
work=$(mktemp -d /tmp/packtool-wine.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"  # a folder under Z:, so wine takes the Unix paths below as they are
# Wine decodes Unix file names in the locale's character set; zh_CN.UTF-8 is not generated here,
# so name UTF-8 directly (packtool's code page is its own option, not the system's).
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/product/InstallDir/Data" "$work/product/Common Files/Corbelwick"
printf 'hello\r\n' > "$work/product/InstallDir/readme.txt"
head -c 70000 "$packtool" > "$work/product/InstallDir/Data/part.bin"
printf 'shared' > "$work/product/Common Files/Corbelwick/共享.txt"
touch -d '2021-03-04 05:06:07 UTC' "$work/product/InstallDir/readme.txt"
printf 'line one\r\n' > "$work/commands.txt"

wine "$packtool" build "$work/product" --commands "$work/commands.txt" --version 1.2 -o "$work/a.pkg" ||
  fail "build exited $?"
wine "$packtool" verify "$work/a.pkg" || fail "verify exited $?"
list=$(wine "$packtool" list "$work/a.pkg") || fail "list exited $?"
echo "$list"
echo "$list" | grep -q 'readme.txt	7	2021-03-04 05:06:07 UTC' || fail "list lacks readme.txt with its time"
echo "$list" | grep -q '共享.txt' || fail "list lacks the Chinese name"
wine "$packtool" extract "$work/a.pkg" -o "$work/out" || fail "extract exited $?"
diff -r "$work/product/InstallDir" "$work/out/InstallDir" || fail "extracted InstallDir differs"
cmp "$work/product/Common Files/Corbelwick/共享.txt" "$work/out/Common Files/Corbelwick/共享.txt" ||
  fail "extracted Chinese name differs"
cmp "$work/commands.txt" "$work/out/commands.txt" || fail "commands.txt differs"
[ "$(stat -c %Y "$work/out/InstallDir/readme.txt")" = "$(stat -c %Y "$work/product/InstallDir/readme.txt")" ] ||
  fail "readme.txt time not restored"

# The native packtool's package and the Windows one are the same bytes for the same input.
if [ -n "$host_packtool" ] && [ -x "$host_packtool" ]; then
  wine "$packtool" build "$work/product" --commands "$work/commands.txt" --version 1.2 --mtime 5 -o "$work/w.pkg"
  "$host_packtool" build "$work/product" --commands "$work/commands.txt" --version 1.2 --mtime 5 -o "$work/n.pkg"
  cmp "$work/w.pkg" "$work/n.pkg" || fail "Windows and native packages differ"
fi

cp "$work/a.pkg" "$work/bad.pkg"
# Byte 100 inverted, so it always changes (writing a fixed value is a no-op when it is already there).
byte=$(od -An -tu1 -j100 -N1 "$work/bad.pkg" | tr -d ' ')
printf "\\$(printf '%03o' $(( byte ^ 255 )))" | dd of="$work/bad.pkg" bs=1 seek=100 conv=notrunc 2>/dev/null
cmp -s "$work/a.pkg" "$work/bad.pkg" && fail "the damaged package is unchanged"
wine "$packtool" verify "$work/bad.pkg"
code=$?
[ $code -eq 8 ] || fail "damaged package: exit $code, expected 8"
wine "$packtool" build "$work/missing" --version 1 -o "$work/x.pkg"
code=$?
[ $code -eq 3 ] || fail "missing product folder: exit $code, expected 3"

# Links (wine shows a Unix symbolic link only through its final path): build refuses a linked file
# or folder in the product; extract never writes through a link planted in its output folder.
mkdir -p "$work/outside"
printf 'outside' > "$work/outside/secret.txt"
for link in "InstallDir/linked.txt:$work/outside/secret.txt" "InstallDir/Linked:$work/outside"; do
  ln -s "${link#*:}" "$work/product/${link%%:*}"
  wine "$packtool" build "$work/product" --version 1 -o "$work/x.pkg"
  code=$?
  [ $code -eq 7 ] || fail "build with the link ${link%%:*}: exit $code, expected 7"
  rm "$work/product/${link%%:*}"
done
mkdir -p "$work/out2/InstallDir" "$work/out3/InstallDir" "$work/out4/InstallDir"
ln -s "$work/outside" "$work/out2/InstallDir/Data"
ln -s "$work/outside/secret.txt" "$work/out3/InstallDir/readme.txt"
ln "$work/outside/secret.txt" "$work/out4/InstallDir/readme.txt"
for out in out2 out3; do
  wine "$packtool" extract "$work/a.pkg" -o "$work/$out"
  code=$?
  [ $code -eq 4 ] || fail "extract into $out with a link in the way: exit $code, expected 4"
done
wine "$packtool" extract "$work/a.pkg" -o "$work/out4" || fail "extract over a hard link exited $?"
cmp "$work/product/InstallDir/readme.txt" "$work/out4/InstallDir/readme.txt" || fail "out4 readme.txt differs"
[ "$(ls "$work/outside")" = secret.txt ] || fail "extract wrote into a linked folder: $(ls "$work/outside")"
[ "$(cat "$work/outside/secret.txt")" = outside ] || fail "extract wrote through a link to a file"
echo PASS

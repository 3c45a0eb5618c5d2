#!/usr/bin/env bash
# A setup made by "packtool make-setup" from the build's stub and the example product folder:
# made twice, the same bytes; the stub's resources all kept (read back by objdump); the header
# checksum right (recomputed here); the icon and version texts given. Signed with a
# throwaway self-signed certificate, osslsigncode finds the signature intact, and the signed
# setup verifies its package and installs unattended exactly like the setup the build makes (the
# checks of silent_fresh.sh).
# Usage: make_setup.sh <setup stub> <wine_launch.exe> <packtool> <product folder> <commands file>
#                      <version> <objdump> <the build's package of the product folder>
STUB=$1 LAUNCH_EXE=$2 PACKTOOL=$3 PRODUCT_DIR=$4 COMMANDS=$5 VERSION=$6 OBJDUMP=$7 BUILD_PACKAGE=$8
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/make-setup.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Made before lib.sh is sourced: it resolves the setup's Windows path once.
cmd=("$PACKTOOL" make-setup --stub "$STUB" "$PRODUCT_DIR" --commands "$COMMANDS" --version "$VERSION"
     --icon "$work/red.ico" --company "Halvoret Test" --description "Ostravin 测试安装")
convert -size 32x32 xc:'#C03030' "PNG32:$work/red.png" && convert "$work/red.png" "$work/red.ico" || exit 1
"${cmd[@]}" -o "$work/a.exe" || { echo "FAIL: make-setup exit code $?" >&2; exit 1; }
"${cmd[@]}" -o "$work/b.exe" || { echo "FAIL: make-setup (second run) exit code $?" >&2; exit 1; }
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Halvoret test signing' \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || { echo "FAIL: openssl req" >&2; exit 1; }
"${cmd[@]}" -o "$work/signed.exe" --sign-cert "$work/cert.pem" --sign-key "$work/key.pem" ||
  { echo "FAIL: make-setup with signing: exit code $?" >&2; exit 1; }

SETUP_EXE=$work/signed.exe
. "$here/lib.sh"

check "same bytes when made twice" "$(cmp "$work/a.exe" "$work/b.exe" && echo same)" same
# Packed here from the product folder or taken from the build, the package is the same.
"$PACKTOOL" make-setup --stub "$STUB" --package "$BUILD_PACKAGE" "${cmd[@]:9}" -o "$work/c.exe"
check "the product folder packs into the build's package" "$(cmp "$work/a.exe" "$work/c.exe" && echo same)" same

# Resources as objdump lists them: type, name, language and size of each leaf (addresses left
# out). The stub's list with the version, icon and package entries set aside must be the made
# setup's list with the same set aside.
resources() { # <exe>
  "$OBJDUMP" -p "$1" | sed -n '/Resource Directory section/,/String table starts/p' | awk '
    /Entry:/ { id = $0
               if (id ~ /name:/) sub(/.*\]: /, "", id); else sub(/.*ID: /, "", id)
               sub(/,.*/, "", id)
               indent = $0; sub(/^[0-9a-f]+/, "", indent); match(indent, /^ */)
               if (RLENGTH == 3) type = id; else if (RLENGTH == 5) name = id; else lang = id }
    /Leaf:/ { size = $0; sub(/.*Size: /, "", size); sub(/,.*/, "", size); print type "/" name "/" lang " " size }'
}
stub_list=$(resources "$STUB")
made_list=$(resources "$work/a.exe")
echo "$made_list" | sed 's/^/  made: /'
aside='^(0x000003|0x00000e|0x000010|FILE)/'
check "the stub's resources are kept" "$(echo "$made_list" | grep -Ev "$aside")" "$(echo "$stub_list" | grep -Ev "$aside")"
check "the package resource" "$(echo "$made_list" | grep -c '^FILE/RESFILE/')" 1
check "the stub carries no package" "$(echo "$stub_list" | grep -c '^FILE/')" 0
check "one icon of the given file" "$(echo "$made_list" | grep -c '^0x000003/')" 1
check "the stub's icon group has four sizes" "$(echo "$stub_list" | grep -c '^0x000003/')" 4

# Every section with data in the file starts at a page-aligned offset of it (the stub's file
# alignment, which make-setup keeps), the package resource too: wine then maps the sections from
# the file and never reads the package into memory as the image loads.
unaligned=$("$OBJDUMP" -h "$work/a.exe" | while read -r _ name _ _ _ offset _; do
  [[ $offset =~ ^[0-9a-f]{8}$ ]] || continue
  (( 16#$offset % 4096 == 0 )) || echo "$name at 0x$offset"
done)
check "sections at page-aligned file offsets" "$unaligned" ""
rsrc_offset=$("$OBJDUMP" -h "$work/a.exe" | awk '$2 == ".rsrc" { print $6 }')
check "the package resource's section has data" "$([ -n "$rsrc_offset" ] && (( 16#$rsrc_offset > 0 )) && echo yes)" yes

# Version texts: each a UTF-16 key, NUL, padding, the value (the resource starts 8-aligned).
texts=$(iconv -c -f UTF-16LE -t UTF-8 "$work/a.exe" | tr -s '\0' '\n')
value() { echo "$texts" | grep -a -A1 "$1\$" | sed -n 2p; }
check "CompanyName" "$(value CompanyName)" "Halvoret Test"
check "FileDescription" "$(value FileDescription)" "Ostravin 测试安装"
check "FileVersion" "$(value FileVersion)" "$VERSION"
check "ProductVersion" "$(value ProductVersion)" "$VERSION"
check "ProductName kept" "$(value ProductName)" "Ostravin"

# The header checksum, recomputed here: the 16-bit words summed with the carries folded back, the
# checksum field counted as zero, plus the file's length.
checksum_of() { # <exe>
  local pe size
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  size=$(stat -c %s "$1")
  od -An -v -tu2 -w2 "$1" | awk -v skip=$(((pe + 24 + 64) / 2)) -v size="$size" '
    NR - 1 != skip && NR - 1 != skip + 1 { sum += $1; if (sum > 4294967295) sum = sum % 65536 + int(sum / 65536) }
    END { while (sum > 65535) sum = sum % 65536 + int(sum / 65536); printf "%08x\n", sum + size }'
}
check "header checksum" "$("$OBJDUMP" -p "$work/a.exe" | awk '/^CheckSum/ { print $2 }')" "$(checksum_of "$work/a.exe")"
check_match "signature intact" "$(osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe" 2>&1)" \
  'Signature verification: ok'
check "a signed setup is no stub" "$("$PACKTOOL" make-setup --stub "$work/signed.exe" --package /dev/null -o "$work/x.exe" 2>/dev/null; echo $?)" 22

# The signed setup installs like the build's own (run in the same prefix, not yet touched).
"$here/silent_fresh.sh" "$SETUP_EXE" "$LAUNCH_EXE" "$PACKTOOL" "$PRODUCT_DIR" || fail "the signed setup's installation"
finish

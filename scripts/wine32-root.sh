#!/usr/bin/env bash
# Makes the Debian 12 root in which the 32-bit (i686) Windows build runs: wine with wine32:i386,
# entered through user and mount namespaces by scripts/wine32-run.sh. wine32 is never installed on
# the machine itself (where the kernel cannot run i386 code, Debian's wine wrapper would then fail
# for 64-bit programs too).
#
#   scripts/wine32-root.sh [ROOT]
#
# ROOT defaults to $WINE32_ROOT, else build/wine32-root in this checkout. To reuse one root across
# checkouts and clean builds, point WINE32_ROOT at a cache folder (e.g. ~/.cache/ostravin-wine32).
# Idempotent: a root that is ready (ROOT/.ready) is left as it is; a half-made one is made anew.
# Packages come from the machine's own apt sources. Where the kernel cannot run i386 ELF, qemu-user
# from bookworm-backports is installed inside the root (only there) and scripts/wine32-run.sh
# registers it in a private binfmt_misc. Needs root (or sudo), debootstrap, unshare; ~1.8 GB.
set -euo pipefail
export PATH=$PATH:/usr/sbin:/sbin
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-${WINE32_ROOT:-$here/build/wine32-root}}
mkdir -p "$(dirname "$root")"
root=$(cd "$(dirname "$root")" && pwd)/$(basename "$root")

fail() { echo "wine32-root: $*" >&2; exit 1; }

if [ -f "$root/.ready" ]; then
  echo "$root"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
command -v debootstrap >/dev/null ||
  fail "debootstrap is missing: run scripts/bootstrap.sh"
unshare --user --map-root-user --mount true 2>/dev/null ||
  fail "this machine cannot create user and mount namespaces (unshare --user --mount failed);
the 32-bit lane cannot run here"

# The machine's own Debian mirrors: URIs of deb822 .sources files and one-line sources.list
# entries whose suite is bookworm (the security archive is a separate URI with its own suite).
sources_files=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sources_files+=("$f")
done
mirror=$(
  for f in "${sources_files[@]}"; do
    case $f in
      *.sources) awk 'BEGIN{RS=""} /(^|\n)Suites:[^\n]*bookworm( |\n|$)/ {
                   if (match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/)) {
                     s = substr($0, RSTART, RLENGTH); sub(/.*URIs:[ \t]*/, "", s); print s } }' "$f" ;;
      *) awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                            if ($(i+1) == "bookworm") print $i }' "$f" ;;
    esac
  done | head -n 1
)
[ -n "$mirror" ] || fail "no Debian bookworm mirror found in the machine's apt sources (${sources_files[*]:-none})"

echo "wine32-root: making $root from $mirror" >&2
started=$(date +%s)
$SUDO rm -rf "$root"
$SUDO debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  fail "debootstrap failed (see $root.log)"

# The machine's own sources, as they are, so that updates and security fixes match the machine.
$SUDO rm -f "$root/etc/apt/sources.list"
for f in "${sources_files[@]}"; do
  $SUDO cp "$f" "$root/etc/apt/sources.list.d/$(basename "$f" | sed 's/^sources\.list$/machine.list/')"
done

# in_root <shell script>: runs it as root in the root, with a plain chroot inside a private mount
# namespace (proc and dev mounted there only): nothing is mounted or registered on the machine.
in_root() {
  $SUDO unshare --mount --propagation private sh -ec '
    mount -t proc proc "$0/proc"
    mount --rbind /dev "$0/dev"
    exec chroot "$0" env DEBIAN_FRONTEND=noninteractive LC_ALL=C sh -ec "$1"' "$root" "$1" \
    >>"$root.log" 2>&1
}

in_root 'dpkg --add-architecture i386; apt-get update -qq
         apt-get install -y -qq --no-install-recommends libc6:i386' ||
  fail "installing the i386 C library into the root failed (see $root.log)"

# Can this kernel run i386 ELF itself? (Some kernels have 32-bit emulation disabled.) If not,
# qemu-user 10 from bookworm-backports goes into the root (bookworm's own 7.2 takes a minute to
# start each wine process), and scripts/wine32-run.sh registers it in a private binfmt_misc.
extra=()
if ! "$root/lib/ld-linux.so.2" --version >/dev/null 2>&1; then
  kmajor=$(uname -r | cut -d. -f1) kminor=$(uname -r | cut -d. -f2)
  if [ "$kmajor" -lt 6 ] || { [ "$kmajor" -eq 6 ] && [ "$kminor" -lt 7 ]; }; then
    fail "this kernel ($(uname -r)) cannot run i386 code and is older than 6.7 (no binfmt_misc
per user namespace for qemu-user): the 32-bit lane cannot run here"
  fi
  printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" | $SUDO tee "$root/etc/apt/sources.list.d/backports.sources" >/dev/null
  extra=(qemu-user/bookworm-backports)
  echo "wine32-root: this kernel cannot run i386 code: qemu-user goes into the root" >&2
fi

both_arch=(libgnutls30 libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2
           libxrender1 libxxf86vm1 libdbus-1-3)
packages=(wine wine64 wine32:i386 libwine:i386 locales fonts-wqy-microhei "${both_arch[@]}" "${extra[@]}")
for p in "${both_arch[@]}"; do packages+=("$p:i386"); done
in_root "apt-get update -qq
         apt-get install -y -qq --no-install-recommends ${packages[*]}
         sed -i 's/^# *\\(zh_CN.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen
         locale-gen >/dev/null
         apt-get clean" ||
  fail "installing wine32 into the root failed (see $root.log)"

$SUDO touch "$root/.ready"
echo "wine32-root: ready in $(( $(date +%s) - started )) s" >&2
echo "$root"

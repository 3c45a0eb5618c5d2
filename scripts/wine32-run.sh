#!/usr/bin/env bash
# Runs one command of the root that scripts/wine32-root.sh makes (wine, wineserver, winepath ...),
# inside private user and mount namespaces: nothing is mounted or registered on the machine itself.
#
#   scripts/wine32-run.sh <command> [args...]        WINE32_ROOT names the root (default:
#                                                    build/wine32-root in this checkout)
#
# The root sees the machine's /proc, /sys, /dev and /tmp (prefixes, X sockets and wineserver
# sockets live there, so host tools such as xdotool and Xvfb work with it), a private /dev/shm,
# and this checkout read-only at the same path, so paths mean the same inside and out (a
# WINEPREFIX inside the checkout, such as a build's template prefix, stays writable). The
# environment is passed on (WINEPREFIX, DISPLAY, WINEDEBUG ...) with the root's own PATH.
# The process keeps its pid through the namespaces (every step execs), so callers can wait for
# it or kill it as if it were wine itself.
# Where the kernel cannot run i386 ELF, qemu-i386 of the root is registered for it in a
# binfmt_misc private to the user namespace (Linux 6.7 and later).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${WINE32_ROOT:-$here/build/wine32-root}
if [ ! -f "$root/.ready" ]; then
  echo "wine32-run: no 32-bit wine root at $root: run scripts/wine32-root.sh first" >&2
  exit 125
fi
[ $# -ge 1 ] || { echo "usage: wine32-run.sh <command> [args...]" >&2; exit 2; }

# WINE32_QEMU=1 takes the qemu path even where the kernel runs i386 code (to check that path on
# such a machine; the root needs qemu-user then).
qemu=${WINE32_QEMU:-0}
if [ "$qemu" == 1 ] || ! "$root/lib/ld-linux.so.2" --version >/dev/null 2>&1; then
  qemu=1
  [ -x "$root/usr/bin/qemu-i386" ] || {
    echo "wine32-run: this kernel cannot run i386 code and the root has no qemu-i386: make it anew" \
         "(rm -rf $root; scripts/wine32-root.sh)" >&2
    exit 125
  }
fi

# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --user --map-root-user --mount --propagation private /bin/sh -ec '
  r=$1 repo=$2 qemu=$3; shift 3
  PATH=/usr/sbin:/sbin:$PATH
  mount --rbind /proc "$r/proc"
  mount --rbind /sys "$r/sys"
  mount --rbind /dev "$r/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
  mount --rbind /tmp "$r/tmp"
  mkdir -p "$r$repo"
  mount --bind "$repo" "$r$repo"
  mount -o remount,bind,ro "$r$repo"
  case ${WINEPREFIX:-} in
    "$repo"/*) mkdir -p "$WINEPREFIX"; mount --bind "$WINEPREFIX" "$r$WINEPREFIX" ;;
  esac
  if [ "$qemu" = 1 ]; then
    mount -t binfmt_misc binfmt_misc "$r/proc/sys/fs/binfmt_misc"
    printf "%s" ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$r/usr/bin/qemu-i386:F" \
      >"$r/proc/sys/fs/binfmt_misc/register"
  fi
  [ -d "$HOME" ] && [ -d "$r$HOME" ] || export HOME=/tmp
  exec chroot "$r" /usr/bin/env PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin "$@"
' wine32-run "$root" "$here" "$qemu" "$@"

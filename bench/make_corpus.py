#!/usr/bin/env python3
"""Makes the benchmark's product folder from this machine's own files, the same way every time.

usage: make_corpus.py <product-dir> [megabytes]

Half the bytes come from the programs in /usr/bin (files up to 8 MiB), half from the headers under
/usr/include, each taken in sorted order until its half is full. A file is taken only when its
path is one Windows can hold unchanged and no path taken before differs from it only in case (the
product is installed onto a case-insensitive file system). Every copy gets the same modification
time, so two runs on one machine make the same product and the same packages. Fails (exit 1) when
the machine cannot give at least 1,000 files and 70 MB.
"""
import os
import re
import shutil
import sys

SAFE = re.compile(r"^[A-Za-z0-9._+-]+$")
MTIME = 1600000000  # seconds since 1970: fixed, so the packages do not depend on the day
MIN_FILES, MIN_BYTES = 1000, 70_000_000


def candidates(top, max_size, recursive):
    found = []
    for base, dirs, files in os.walk(top):
        dirs.sort()
        if not recursive:
            dirs[:] = []
        for name in files:
            path = os.path.join(base, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            size = os.path.getsize(path)
            if 0 < size <= max_size:
                found.append((os.path.relpath(path, top), path, size))
    found.sort()
    return found


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    product = sys.argv[1]
    total_bytes = int(sys.argv[2] if len(sys.argv) == 3 else 76) * 1_000_000
    target = os.path.join(product, "InstallDir")
    if os.path.exists(product):
        shutil.rmtree(product)
    os.makedirs(target)
    taken = {}  # lower-case path -> the path as taken, for files and their folders
    files = size_sum = 0
    for top, sub, recursive in (("/usr/bin", "bin", False), ("/usr/include", "include", True)):
        quota, used = total_bytes // 2, 0
        for rel, path, size in candidates(top, 8 << 20, recursive):
            if used + size > quota:
                break
            dest_rel = os.path.join(sub, rel)
            parts = dest_rel.split(os.sep)
            if not all(SAFE.match(p) and not p.endswith(".") for p in parts):
                continue
            prefixes = [os.sep.join(parts[:i]) for i in range(1, len(parts) + 1)]
            if dest_rel.lower() in taken or any(
                    taken.get(p.lower(), p) != p for p in prefixes):
                continue
            dest = os.path.join(target, dest_rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(path, dest)
            os.utime(dest, (MTIME, MTIME))
            taken.update((p.lower(), p) for p in prefixes)
            used += size
            files += 1
        size_sum += used
    for base, dirs, _ in os.walk(target):
        for d in dirs:
            os.utime(os.path.join(base, d), (MTIME, MTIME))
    print(f"corpus: {files} files, {size_sum} bytes")
    if files < MIN_FILES or size_sum < MIN_BYTES:
        print(f"corpus too small (need {MIN_FILES} files and {MIN_BYTES} bytes)", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

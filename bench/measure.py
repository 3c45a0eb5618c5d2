#!/usr/bin/env python3
"""Measures what bench/run.sh prepared and prints one table of ratios.

usage: measure.py <work-dir>      (run by bench/run.sh, which fills <work-dir> and the environment)

Every comparison runs its contenders in turn (A B A B ..., or A B C A B C ...), after one warm-up
round that is not counted, BENCH_PAIRS counted rounds (at least 5). Each run is one whole process,
timed from outside: wall seconds, CPU seconds (user + system, from wait4) and peak resident memory
(the largest process of the run, from wait4). A ratio is taken round by round, ours over theirs,
so that a machine whose speed drifts during the run still compares like with like; the table
shows the median and the minimum of those ratios. BENCH_ONLY=install stops after the install rows
(the install time with and without the pause, and its memory).

Exit status: 0 the table was printed (targets met or not: the table says which); 1 a run failed or
an install did not install what it should (the run's output is shown); 2 bad usage.
"""
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

MIB = 1 << 20


class RunFailed(Exception):
    pass


def run_once(argv, env=None, stdout_path=None, cwd=None):
    """Runs argv to its end; returns (wall s, cpu s, peak RSS bytes). Raises RunFailed on a
    non-zero exit."""
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    log_path = os.path.join(WORK, "last-run.log")
    with open(log_path, "wb") as log:
        start = time.monotonic()
        proc = subprocess.Popen(argv, stdout=out, stderr=log, env=env, cwd=cwd)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if stdout_path:
        out.close()
    if proc.returncode != 0:
        with open(log_path, "rb") as log:
            tail = log.read()[-2000:].decode(errors="replace")
        raise RunFailed(f"{argv[0]} ... exited {proc.returncode}:\n{tail}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


class Contender:
    """One side of a comparison: how to run it, and what to do around each run (untimed)."""

    def __init__(self, name, argv, env=None, stdout_path=None, before=None, after=None):
        self.name, self.argv, self.env, self.stdout_path = name, argv, env, stdout_path
        self.before, self.after = before, after
        self.wall, self.cpu, self.rss = [], [], []

    def run(self, counted):
        if self.before:
            self.before()
        figures = run_once(self.argv, self.env, self.stdout_path)
        if self.after:
            self.after()
        if counted:
            for series, value in zip((self.wall, self.cpu, self.rss), figures):
                series.append(value)


def alternate(contenders, rounds, warmup=True):
    for r in range(0 if warmup else 1, rounds + 1):  # round 0 warms caches and is not counted
        for c in contenders:
            c.run(counted=r > 0)
    print(f"  measured: {', '.join(c.name for c in contenders)}", file=sys.stderr)


def ratios(a, b):
    return [x / y for x, y in zip(a, b)]


# --- what run.sh hands over ---------------------------------------------------------------------
def env_path(name):
    value = os.environ.get(name)
    if not value:
        sys.exit(f"measure.py: {name} is not set (run bench/run.sh)")
    return value


def tree_sizes(top):
    sizes = {}
    for base, _, files in os.walk(top):
        for name in files:
            path = os.path.join(base, name)
            sizes[os.path.relpath(path, top).lower()] = os.path.getsize(path)
    return sizes


class WinePrefixRun:
    """A run in a fresh copy of the template prefix: the copy, wine's server and its session
    programs are started before the timed run, and removed after it; for an install
    (install_folder given) the folder must then hold the whole corpus."""

    def __init__(self, tag, install_folder):
        self.prefix = os.path.join(WORK, f"prefix-{tag}")
        self.install_folder = install_folder
        self.env = dict(os.environ, WINEPREFIX=self.prefix)

    def before(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        subprocess.run(["cp", "-a", TEMPLATE + "/.", self.prefix + "/"], check=True)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        subprocess.run([WINE, "cmd.exe", "/c", "exit"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def after(self):
        missing = []
        if self.install_folder is not None:
            target = os.path.join(self.prefix, "drive_c", self.install_folder)
            got = tree_sizes(target) if os.path.isdir(target) else {}
            missing = [p for p, s in CORPUS.items() if got.get(p) != s]
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        shutil.rmtree(self.prefix, ignore_errors=True)
        if missing:
            raise RunFailed(f"install into C:/{self.install_folder} lacks {len(missing)} of "
                            f"{len(CORPUS)} files (first: {missing[0]})")


def wine_contender(name, exe, switches, tag, folder):
    run = WinePrefixRun(tag, folder)
    return Contender(name, [WINE, exe] + switches, env=run.env, before=run.before, after=run.after)


def main():
    global WORK, WINE, TEMPLATE, CORPUS
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    WORK = sys.argv[1]
    rounds = int(os.environ.get("BENCH_PAIRS", "5"))
    if rounds < 1:
        sys.exit("measure.py: BENCH_PAIRS must be at least 1")
    WINE, TEMPLATE = env_path("BENCH_WINE"), env_path("BENCH_TEMPLATE")
    product = os.path.join(WORK, "product")
    CORPUS = tree_sizes(os.path.join(product, "InstallDir"))
    packtool, bench_decode = env_path("BENCH_PACKTOOL"), env_path("BENCH_DECODE")
    stub64, stub86 = env_path("BENCH_STUB_X64"), env_path("BENCH_STUB_X86")
    p = lambda name: os.path.join(WORK, name)
    package_size = os.path.getsize(p("ours.pkg"))
    header = open(p("ours.pkg"), "rb").read(48)
    unpacked_size = int.from_bytes(header[40:44], "little")
    packed_size = int.from_bytes(header[44:48], "little")

    rows = []  # (work, ours, theirs, ratio median, ratio min, target, met)

    def ratio_row(work, unit, a, b, target=None, fmt="{:.2f}", digits=2):
        r = ratios(a, b)
        med, low = statistics.median(r), min(r)
        met = "" if target is None else ("yes" if med <= target else "NO")
        rows.append((work, f"{fmt.format(statistics.median(a))} {unit}", f"{fmt.format(statistics.median(b))} {unit}",
                     f"{med:.{digits}f}x", f"{low:.{digits}f}x", "" if target is None else f"<= {target}x", met))

    # Install under wine64, each side in a fresh unmanaged prefix (Managed=N).
    peer = wine_contender("peer", p("peer.exe"), ["/S", "/D=C:\\PeerBench"], "peer", "PeerBench")
    # Our setup puts the product into its own folder below the one that /d= names.
    ours0 = wine_contender("ours pause 0", p("ours-pause0.exe"), ["/s", "/d=C:\\OursBench"],
                              "ours", "OursBench/Corbelwick")
    alternate([ours0, peer], rounds)
    ratio_row("install under wine64, pause 0: wall", "s", ours0.wall, peer.wall, 0.8)
    peer10 = wine_contender("peer", p("peer.exe"), ["/S", "/D=C:\\PeerBench"], "peer", "PeerBench")
    ours10 = wine_contender("ours shipped pause", p("ours-pause10.exe"),
                               ["/s", "/d=C:\\OursBench"], "ours", "OursBench/Corbelwick")
    alternate([ours10, peer10], rounds)
    ratio_row(f"install under wine64, shipped pause ({os.environ.get('BENCH_PAUSE_MS', '10')} ms"
              " per file): wall", "s", ours10.wall, peer10.wall)

    # Wine's own start-up: a program that loads what the setup loads, opens a window and ends.
    start = wine_contender("wine start-up", env_path("BENCH_WINE_START"), [], "start", None)
    alternate([start], rounds)
    wine_start = statistics.median(start.rss)
    bound = packed_size + unpacked_size + wine_start + 8 * MIB
    peak = statistics.median(ours0.rss)
    rows.append(("peak memory of the install (pause 0)", f"{peak / MIB:.1f} MiB",
                 f"{statistics.median(peer.rss) / MIB:.1f} MiB", f"{peak / bound:.2f}x of the bound",
                 f"{min(ours0.rss) / bound:.2f}x",
                 f"<= 1x: Packed {packed_size / MIB:.1f} + Unpacked {unpacked_size / MIB:.1f}"
                 f" + wine start-up {wine_start / MIB:.1f} + 8 MiB = {bound / MIB:.1f} MiB",
                 "yes" if peak <= bound else "NO"))

    if os.environ.get("BENCH_ONLY") == "install":
        print_table(rows, rounds, packed_size, unpacked_size)
        return 0

    # Build the installer from the folder; and the same archive through xz -9.
    commands = p("commands.txt")
    build = Contender("make-setup", [packtool, "make-setup", "--stub", stub64, product,
                                     "--commands", commands, "--version", "1.0",
                                     "-o", p("built-ours.exe")])
    nsis = Contender("makensis", ["makensis", "-V1", p("peer.nsi")])
    xz9 = Contender("xz -9", ["xz", "--format=lzma", "-9", "-c", p("archive.bin")],
                    stdout_path=p("archive.xz9.lzma"))
    # run.sh has just packed this corpus with both builders: its files are in the page cache, and
    # a warm-up round of builds (about 5 minutes) would add nothing.
    alternate([build, nsis, xz9], rounds, warmup=False)
    ratio_row("build the installer: wall", "s", build.wall, nsis.wall, 0.9)
    ratio_row("build the installer: CPU", "s", build.cpu, nsis.cpu)
    ratio_row("build the installer: peak memory", "MiB",
              [x / MIB for x in build.rss], [x / MIB for x in nsis.rss], 1.0, "{:.1f}", 3)
    ratio_row("build vs xz --format=lzma -9 of the archive: wall", "s", build.wall, xz9.wall)
    ratio_row("build vs xz -9: peak memory", "MiB",
              [x / MIB for x in build.rss], [x / MIB for x in xz9.rss], None, "{:.1f}", 3)
    stream = package_size - 48
    xz_size = os.path.getsize(p("archive.xz9.lzma"))
    rows.append(("packed stream vs xz -9 of the same archive: bytes", f"{stream:,}", f"{xz_size:,}",
                 f"{stream / xz_size:.4f}x", "", "<= 1.01x", "yes" if stream <= 1.01 * xz_size else "NO"))
    built, peer_exe = os.path.getsize(p("built-ours.exe")), os.path.getsize(p("peer.exe"))
    rows.append(("whole installer: bytes", f"{built:,}", f"{peer_exe:,}", f"{built / peer_exe:.4f}x",
                 "", "", ""))

    # Verify + decode, decode alone, MD5: CPU time against the reference tools.
    ours_unpack = Contender("verify + decode", [bench_decode, "unpack", p("ours.pkg")])
    ours_decode = Contender("decode", [bench_decode, "decode", p("stream.lzma")])
    seven = Contender("7zz", ["7zz", "e", "-so", "-tlzma", p("stream.lzma")])
    xzd = Contender("xz -d", ["xz", "--format=lzma", "-dc", p("stream.lzma")])
    alternate([ours_unpack, ours_decode, seven, xzd], rounds)
    ratio_row("verify + decode vs 7zz e: CPU", "s", ours_unpack.cpu, seven.cpu, 1.1)
    ratio_row("decode alone vs 7zz e: CPU", "s", ours_decode.cpu, seven.cpu, 1.1)
    ratio_row("verify + decode vs xz -d: CPU", "s", ours_unpack.cpu, xzd.cpu)
    md5 = Contender("md5", [bench_decode, "md5", p("archive.bin")])
    md5sum = Contender("md5sum", ["md5sum", p("archive.bin")])
    alternate([md5, md5sum], rounds)
    ratio_row("MD5 of the archive vs md5sum: CPU", "s", md5.cpu, md5sum.cpu, 1.1, "{:.3f}")

    # The setup without a package against the peer's stub.
    nsis_stubs = "/usr/share/nsis/Stubs"
    for label, ours_stub, theirs in (("x86_64", stub64, "lzma_solid-amd64-unicode"),
                                     ("i686", stub86, "lzma_solid-x86-unicode")):
        size, peer_size = os.path.getsize(ours_stub), os.path.getsize(os.path.join(nsis_stubs, theirs))
        target = "<= 1 MiB" if label == "i686" else ""
        met = ("yes" if size <= MIB else "NO") if label == "i686" else ""
        rows.append((f"{label} setup without a package: bytes", f"{size:,}", f"{peer_size:,}",
                     f"{size / peer_size:.1f}x", "", target, met))

    print_table(rows, rounds, packed_size, unpacked_size)
    return 0


def print_table(rows, rounds, packed, unpacked):
    cpu = "?"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / (1 << 30)
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    print(f"machine: {cpu}, {os.cpu_count()} cores, {mem:.1f} GiB, Linux {platform.release()},"
          f" {wine}; load at the end {os.getloadavg()[0]:.2f}")
    print(f"corpus: {len(CORPUS)} files, {unpacked / 1e6:.1f} MB archive, packed {packed / 1e6:.1f} MB;"
          f" {rounds} counted rounds after one warm-up, contenders alternated; ratios are ours/theirs"
          " taken round by round" + ("" if rounds >= 5 else " (fewer than 5 rounds: a trial, not a figure)"))
    print()
    head = ("work", "ours (median)", "theirs (median)", "ratio median", "ratio min", "target", "met")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RunFailed as e:
        print(f"measure.py: a run failed: {e}", file=sys.stderr)
        sys.exit(1)

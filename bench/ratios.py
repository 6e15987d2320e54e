#!/usr/bin/env python3
"""The speed of a page of ten million links with 8 digits (690,000,074
bytes), as ratios that need no particular machine: marbelo-page -o against
a floor process that pushes the same bytes through one warm 256 KiB buffer
and makes no content, natively; and, where Wine is there, the window's own
build (from the save dialog's OK to the success box, timed by its bench
harness) against marbelo-page.exe -o under Wine. Each pair runs one after
the other, in alternating order, timed by hyperfine; the figures are the
medians and the spread over the pairs. Nothing here fails a build: the
figures are for reading.

    ratios.py NATIVE-BUILD [WINDOWS-BUILD] [--pairs N] [--folder DIR]
"""
import argparse
import json
import os
import pathlib
import resource
import shlex
import statistics
import subprocess
import sys
import tempfile

# As bench/bench_page.h has it: 69 bytes a link of 8 digits and the frame's 74.
LINKS = os.environ.get("MARBELO_BENCH_LINKS", "10000000")
PAGE_BYTES = 74 + 69 * int(LINKS)
PAGE_ARGS = ["--first", "1", "--zeros", "00000000", "--folder", "http://example.com/pics/", "--ext", ".jpg"]


def hyperfine(commands, env=None):
    """Seconds of one run of each command, in the order given. hyperfine splits
    each command as a shell would, so each is quoted whole (shlex.join): a
    Windows path's backslashes stay in it."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "--style", "none", "-N", "--runs", "1", "--export-json", out.name, *commands],
                       check=True, stdout=subprocess.DEVNULL, env=env)
        results = json.load(open(out.name))["results"]
    return [r["times"][0] for r in results]


def peak_kib(command, env=None):
    """The peak resident memory of a run of the command (its children's, as the system counts them)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
    return max(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, before)


def summary(values):
    return f"median {statistics.median(values):.3f}, {min(values):.3f} to {max(values):.3f}"


def alternating(pairs, first, second, env=None, after=None):
    """Times of `first` and `second`, run one after the other `pairs` times, which goes first alternating."""
    a, b = [], []
    for pair in range(pairs):
        order = [first, second] if pair % 2 == 0 else [second, first]
        times = hyperfine([shlex.join(order[0]), shlex.join(order[1])], env)
        if pair % 2 == 0:
            a.append(times[0]), b.append(times[1])
        else:
            b.append(times[0]), a.append(times[1])
        if after:
            after()
    return a, b


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("native")
    parser.add_argument("windows", nargs="?")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--folder", default="/dev/shm" if os.path.isdir("/dev/shm") else tempfile.gettempdir())
    options = parser.parse_args()
    native = pathlib.Path(options.native)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-bench-", dir=options.folder))
    page, floor = folder / "page.htm", folder / "floor.bin"

    def clean():
        for path in (page, floor):
            path.unlink(missing_ok=True)

    program = [str(native / "cli" / "marbelo-page"), *PAGE_ARGS, "-o", str(page), LINKS]
    floor_process = [str(native / "bench" / "floor_write"), str(floor), str(PAGE_BYTES), str(256 << 10)]
    cli, floors = alternating(options.pairs, program, floor_process, after=clean)
    ratios = [c / f for c, f in zip(cli, floors)]
    print(f"native, {options.pairs} pairs, into {options.folder}:")
    print(f"  floor (256 KiB buffer)  s: {summary(floors)}")
    print(f"  marbelo-page -o         s: {summary(cli)}, peak {peak_kib(program) / 1024:.1f} MiB")
    print(f"  marbelo-page / floor     : {summary(ratios)}")
    clean()

    if options.windows:
        windows = pathlib.Path(options.windows)
        wine = os.environ.copy()
        exe = [os.path.join(os.path.dirname(__file__), "..", "scripts", "wine-run"),
               str(windows / "cli" / "marbelo-page.exe"), *PAGE_ARGS, "-o", "Z:" + str(page).replace("/", "\\"), LINKS]
        window = [os.path.join(os.path.dirname(__file__), "..", "scripts", "wine-run"),
                  str(windows / "bench" / "window_page_bench.exe"), "Z:" + str(page).replace("/", "\\")]
        exe_times, first_builds, later_builds, floors, peaks = [], [], [], [], []
        for pair in range(options.pairs):
            for turn in ([0, 1] if pair % 2 == 0 else [1, 0]):
                if turn == 0:
                    exe_times += hyperfine([shlex.join(exe)], wine)
                else:
                    done = subprocess.run(window, check=True, stdout=subprocess.PIPE, env=wine, text=True)
                    figures = dict(line.split("=", 1) for line in done.stdout.split() if "=" in line)
                    first_builds.append(float(figures["first_s"]))
                    later_builds.append(float(figures["later_s"]))
                    floors.append(float(figures["floor_s"]))
                    peaks.append(float(figures["peak_mib"]))
                clean()
        ratios_first = [w / e for w, e in zip(first_builds, exe_times)]
        ratios_later = [w / e for w, e in zip(later_builds, exe_times)]
        print(f"Wine, {options.pairs} pairs:")
        print(f"  marbelo-page.exe -o (the whole process)      s: {summary(exe_times)}")
        print(f"  the window, first build of its run (OK to box) s: {summary(first_builds)}")
        print(f"  the window, a build after it                 s: {summary(later_builds)}")
        print(f"  window first build / marbelo-page.exe         : {summary(ratios_first)}")
        print(f"  window later build / marbelo-page.exe         : {summary(ratios_later)}")
        print(f"  floor of a page held whole (in the window's process) s: {summary(floors)}")
        print(f"  window first build / that floor               : {summary([w / f for w, f in zip(first_builds, floors)])}")
        print(f"  the window's peak memory                     MiB: {summary(peaks)}")
    folder.rmdir()


if __name__ == "__main__":
    sys.exit(main())

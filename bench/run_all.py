#!/usr/bin/env python3
"""Every figure of the project in one table: the platform's (CPU, presents,
frame period, start-up, memory of zarnow in a window and zarno full screen
at 1920x1080 and 3840x2160 under Xvfb, with the X server's CPU and ratios
to the window's figures, beside a bare SDL2 loop), the game's own work on the headless screen (one frame, the largest
stage's set-up), the wall time of the whole test suite, and, when the Windows zip is there (sh tools/windows.sh),
zarnow.exe under Wine beside zarnow (bench/platform/wine_measure.py).

    python3 bench/run_all.py [--build build-bench] [--window 10]

It configures and builds a Release tree first (Google Benchmark from
Debian's libbenchmark-dev), then measures.
"""

import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "platform"))

import measure  # noqa: E402


def build(tree):
    subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "-j", str(min(6, os.cpu_count() or 2))], check=True,
                   stdout=subprocess.DEVNULL)


def median_us(program, name_part):
    """The median of a Google Benchmark program's runs whose name holds name_part, in microseconds."""
    out = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median" and name_part in b["name"]:
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            return b["real_time"] * scale
    sys.exit("%s printed no median for %s" % (program, name_part))


def suite_seconds(tree):
    start = time.monotonic()
    done = subprocess.run(["ctest", "--test-dir", tree, "-j", str(min(6, os.cpu_count() or 2))],
                          stdout=subprocess.DEVNULL)
    return time.monotonic() - start, done.returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--window", default="10", help="seconds of each CPU window")
    parser.add_argument("--windows-zip", default=os.path.join(ROOT, "build-win", "zarno-1.0-win64.zip"),
                        help="the Windows programs to measure under Wine, when the file is there")
    args = parser.parse_args()
    build(args.build)

    frame_1 = median_us(os.path.join(args.build, "bench", "frame_bench"), "frame_work/1")
    frame_99 = median_us(os.path.join(args.build, "bench", "frame_bench"), "frame_work/99")
    set_up = median_us(os.path.join(args.build, "bench", "stage_bench"), "stage_99_set_up")
    suite, passed = suite_seconds(args.build)
    extra = [
        ("a frame's work, stage 1 (median)", "< 20 us", "%.2f us" % frame_1, "meets" if frame_1 < 20 else "MISSES"),
        ("a frame's work, stage 99 (median)", "< 20 us", "%.2f us" % frame_99, "meets" if frame_99 < 20 else "MISSES"),
        ("stage 99's set-up, 222 items (median)", "< 1 ms", "%.0f us" % set_up, "meets" if set_up < 1000 else "MISSES"),
        ("the whole test suite, wall time", "", "%.1f s" % suite, "" if passed else "(a test failed)"),
    ]
    platform_args = measure.parse_args(["--build", args.build, "--window", args.window])
    measure.report(*measure.measure_all(platform_args), extra)
    if os.path.exists(args.windows_zip):
        print()
        subprocess.run([sys.executable, os.path.join(HERE, "platform", "wine_measure.py"), "--build", args.build,
                        "--window", args.window, "--zip", args.windows_zip,
                        "--prefix", os.path.join(os.path.dirname(args.windows_zip), "wine-prefix")], check=True)
    else:
        print("\n(no %s: sh tools/windows.sh builds it, for the figures under Wine)" % args.windows_zip)


if __name__ == "__main__":
    main()

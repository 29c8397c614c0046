#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""KTW305 beside the floor: runs every measurement on an X server of its
own, program and floor one after the other, and prints one table. The
targets of the timer's rows follow from the tick period, which the probe
reports as the tests' expectations give it.

    bench/run.py BUILD_DIR     (a Release build with -DKTW305_BENCH=ON)
"""

import glob
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
EXECUTABLE = {"program": f"{BUILD}/KTW305", "floor": f"{BUILD}/bench/ktw305_floor"}
HARNESS = f"{BUILD}/bench/ktw305_harness"
PROBE = f"{BUILD}/bench/ktw305_probe"
WAYLAND_END = f"{BUILD}/bench/ktw305_wayland_end"
OWN_WORK = {"program": ("TKTW305f1::SchemeA()", "TKTW305f1::DrawAll()"),
            "floor": ("TFloorWindow::Tick()", "TFloorWindow::DrawAll()")}
WORK = tempfile.mkdtemp(prefix="ktw305-bench-")


def on_own_x():
    """Runs this script again on an X server of its own, which xvfb-run starts
    and ends with it; returns once on it."""
    if os.environ.get("KTW305_BENCH_X") != "1":
        os.environ["KTW305_BENCH_X"] = "1"
        os.rmdir(WORK)
        sys.stdout.flush()
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable] + sys.argv)
    os.environ["XDG_RUNTIME_DIR"] = WORK
    os.environ["QT_QPA_PLATFORM"] = "xcb"


def json_of(command):
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(output.strip().splitlines()[-1])


def callgrind_total(path):
    """The instructions a callgrind file holds: the sum of its cost lines, which
    its "totals:" line gives. In a dump made after CALLGRIND_ZERO_STATS, the
    "summary:" line counts more than that, and more than callgrind says it
    collected, by an amount that changes from run to run."""
    summary = None
    with open(path) as f:
        for line in f:
            if line.startswith("totals:"):
                return int(line.split()[1])
            if line.startswith("summary:"):
                summary = int(line.split()[1])
    if summary is None:
        raise RuntimeError(f"no totals in {path}")
    return summary


def callgrind(command, toggle=None, dumped=False):
    """The instructions that the command ran under callgrind: all of them, only
    those inside `toggle`, or, with `dumped`, those between the command's own
    zeroing and its dump."""
    out = os.path.join(WORK, f"callgrind.{time.monotonic_ns()}")
    options = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
    if toggle:
        options.append(f"--toggle-collect={toggle}")
    subprocess.run(options + command, check=True, capture_output=True)
    return callgrind_total(glob.glob(out + ".*")[0] if dumped else out)


def startup_instructions(which):
    out = os.path.join(WORK, f"startup.{which}.{time.monotonic_ns()}")
    subprocess.run([PROBE, "--callgrind", out, EXECUTABLE[which]], check=True, capture_output=True)
    return callgrind_total(glob.glob(out + ".*")[0])


def interleaved(measure, times=1):
    results = {"program": [], "floor": []}
    for _ in range(times):
        for which in ("program", "floor"):
            results[which].append(measure(which))
    return results


def main():
    on_own_x()
    rows = []

    def row(name, values, unit, target="", digits=0):
        program, floor = values["program"], values["floor"]
        ratio = f"{program / floor:.2f}" if floor else ""
        rows.append((name, f"{program:,.{digits}f} {unit}", f"{floor:,.{digits}f} {unit}", ratio, target))

    # Start-up. A first start, not measured, fills in what a freshly made
    # system may lack yet: the first in a root just made by
    # tools/debian-root wrote fontconfig's cache of a font folder, and ran
    # 400 M instructions more than the next. It reports the tick period too.
    first = interleaved(lambda w: json_of([PROBE, EXECUTABLE[w]]))
    period = first["program"][0]["tick_period_ms"]
    counts = interleaved(startup_instructions)
    row("start-up, instructions to the first painted board",
        {k: v[0] for k, v in counts.items()}, "", "≤ 1.06 × floor")
    walls = interleaved(lambda w: json_of([PROBE, EXECUTABLE[w]])["startup_ms"], times=11)
    row("start-up, wall time to the first painted board (median of 11)",
        {k: statistics.median(v) for k, v in walls.items()}, "ms", "≤ 1.10 × floor", 1)

    # Memory: both real programs at the real period, side by side.
    probes = {w: subprocess.Popen([PROBE, "--ticks", "1000", EXECUTABLE[w]], stdout=subprocess.PIPE,
                                  text=True) for w in ("program", "floor")}
    memory = {w: json.loads(p.communicate()[0].strip().splitlines()[-1]) for w, p in probes.items()}
    row("peak resident memory after start-up", {w: m["startup_peak_kb"] / 1024 for w, m in memory.items()},
        "MiB", "≤ floor + 2 MiB", 1)
    row("peak resident memory after 1,000 ticks", {w: m["peak_kb"] / 1024 for w, m in memory.items()},
        "MiB", "≤ floor + 2 MiB", 1)
    flat = interleaved(lambda w: json_of([HARNESS, w, "memory"]))
    row("resident memory growth from 1,000 to 10,000 ticks (1 ms period)",
        {w: (v[0]["rss_kb_after_10000"] - v[0]["rss_kb_after_1000"]) for w, v in flat.items()},
        "KiB", "flat")

    # Per tick.
    first_counted, many = 20, 120
    marginal = interleaved(lambda w: callgrind([HARNESS, w, "ticks", str(many)], dumped=True)
                           / (many - first_counted))
    row("marginal instructions per tick", {k: v[0] for k, v in marginal.items()}, "", "≤ 1.00 × floor")
    own = interleaved(lambda w: callgrind([HARNESS, w, "own-tick", "1000"], OWN_WORK[w][0]) / 1000)
    row("own work per tick (SchemeA; floor: its tick)", {k: v[0] for k, v in own.items()}, "",
        "≤ 5,000")
    full = interleaved(lambda w: callgrind([HARNESS, w, "own-drawall", "1000"], OWN_WORK[w][1]) / 1000)
    row("one full redraw (DrawAll)", {k: v[0] for k, v in full.items()}, "",
        f"≤ 16 × SchemeA = {16 * own['program'][0]:,.0f}")
    painted = interleaved(lambda w: json_of([HARNESS, w, "paint", "20"]))
    row("pixels repainted per tick", {k: v[0]["pixels_per_tick"] for k, v in painted.items()}, "px",
        f"{painted['program'][0]['led_pixels']}")

    # The timer, at the real period: a tick a period, to within 1 % on
    # average, and ten seconds' worth in ten seconds.
    timer = interleaved(lambda w: json_of([HARNESS, w, "timer"]), times=3)
    row(f"CPU time per tick at {period} ms (median of 3 runs of 10 s)",
        {k: statistics.median(r["cpu_us_per_tick"] for r in v) for k, v in timer.items()}, "µs", "", 1)
    row("mean tick period over 100 ticks (worst of 3)",
        {k: max((r["mean_period_ms"] for r in v), key=lambda p: abs(p - period)) for k, v in timer.items()},
        "ms", f"{period} ± {period / 100:g}", 3)
    row(f"largest deviation from {period} ms (of 3 × 100 ticks)",
        {k: max(r["worst_deviation_ms"] for r in v) for k, v in timer.items()}, "ms", "", 3)
    row("spread of the tick period, standard deviation over 100 ticks (worst of 3)",
        {k: max(r["period_spread_ms"] for r in v) for k, v in timer.items()}, "ms", "", 3)
    row(f"ticks' offset from one every {period} ms from the start, median of 100 (worst of 3)",
        {k: max(r["median_offset_ms"] for r in v) for k, v in timer.items()}, "ms", f"≤ {period / 20:g} ms", 3)
    row("ticks in 10 s (fewest of 3)", {k: min(r["ticks_in_10s"] for r in v) for k, v in timer.items()},
        "", f"{10_000 // period}")

    # The end on Wayland, from the release of the Space that presses
    # Quit to the process's end: the wait for Qt's Wayland readers must
    # neither be skipped (a hang) nor run out for nothing (a second).
    ends = interleaved(lambda w: json_of([WAYLAND_END, EXECUTABLE[w], "20"]))
    row("end on Wayland, from Quit to the process's end (median of 20)",
        {k: v[0]["median_ms"] for k, v in ends.items()}, "ms", "≤ 100 ms", 1)
    row("end on Wayland, the slowest of the 20", {k: v[0]["worst_ms"] for k, v in ends.items()}, "ms",
        "≤ 250 ms", 1)
    row("ends on Wayland that hung (still running 10 s after Quit), of 20",
        {k: v[0]["hung"] for k, v in ends.items()}, "", "0")

    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = re.search(r"model name\s*:\s*(.*)", f.read()).group(1)
    except (OSError, AttributeError):
        pass
    try:
        system = platform.freedesktop_os_release()["PRETTY_NAME"]
    except (OSError, KeyError):
        system = "unknown system"
    try:
        qt = "Qt " + subprocess.run(["qtpaths6", "--qt-version"], check=True, capture_output=True,
                                    text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        qt = "Qt of unknown version"
    print(f"Machine: {cpu}, {os.cpu_count()} cores, {platform.platform()}; {system}, {qt}; X server: Xvfb")
    print()
    print("| measure | program | floor | program / floor | target |")
    print("|---|---:|---:|---:|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    try:
        main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)

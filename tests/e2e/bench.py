#!/usr/bin/env python3
"""The benchmark: SENDARO, DOS's own COPY and a minimal sending loop side by
side in DOSBox, on the same files and the same line; then the machine-code
tier's instruction counts, KALVOREN's time and cost on a large caller log, and
the programs' sizes and memory; last the machine-code tier's speed on the line
with a real VGA BIOS (machine_code_speed prints that section). Writes
BENCHMARKS.md and benchmarks.svg.

Each DOSBox run plays the host as relay_test does: ANSWER takes the call and
sets the line's speed, the program sends the file, HOSTSAY sends the host's
text. The caller records every byte with its time; a program's speed is bytes
per second at the caller from its first byte to the file's last one, checked
to be the bytes the line must carry. The minimal loop (MINLOOP) sends each
byte as soon as the UART takes it: the line's limit in that configuration,
against which each program's ratio is given.

    python3 bench.py --dos DIR --cost COMMAND --speed COMMAND --work DIR [--out DIR] [--jobs N] [--quick]
    python3 bench.py --speed COMMAND --machine-code-only [--out DIR]

--machine-code-only runs only machine_code_speed and puts its section into the
page that is there, the rest of it as it stands.
"""

import argparse
import math
import os
import random
import re
import shutil
import subprocess
import threading
import time
import traceback
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from datetime import datetime, timezone
from pathlib import Path

# First: it puts tools/ on the module path for the caller.
from e2e import Context, Failure, expect, expect_equal

import clock_test as clock
import dosbox
import relay_test as relay

ROOT = Path(__file__).resolve().parents[2]
BENCH_FILE = "BENCH.TXT"
# The cycles settings of each speed. At 9600 bps a byte takes twelve times as
# long on the line: only the slowest settings could fall behind there.
CYCLES = {115200: (150, 300, 1000, 3000), 9600: (150, 300)}
# The speed of the targets and the plot: the fastest, where the cost shows.
TARGET_SPEED = 115200
FILE_SIZE = 256 * 1024
LOG_SIZE = 4 * 1024 * 1024
# A run may take three times what the line needs for the file, or what the
# file takes at SLOWEST_RATE if that is longer (a slow program on short lines
# at 115200 bps is still measured, not timed out), and a minute more for
# DOSBox's start.
TIME_FACTOR = 3
SLOWEST_RATE = 1000
TIME_MARGIN = 60
INSTRUCTIONS_PER_BYTE_TARGET = 20
CLOCK_INSTRUCTIONS_TARGET = 4
# The .COM files' sizes: SENDARO's holds the copy of the screen and its painting.
SENDARO_SIZE_TARGET = 7 * 1024
KALVOREN_SIZE_TARGET = 6 * 1024
# Runs of one configuration, alone and among the others, that differ by more
# than this say that the host did not keep up with the DOSBoxes.
KEEP_UP_TOLERANCE = 0.01

# Words for the files' lines: no "+", whose run after a pause puts the modem
# into command mode.
WORDS = (b"the board has new files this week from the net and the caller may read "
         b"the news or leave a message for the sysop before the door closes at midnight").split()


def text_lines(lengths, seed):
    """Lines of words, one for each length, the same for the same seed."""
    rng = random.Random(seed)
    lines = []
    for length in lengths:
        line = b""
        while len(line) < length:
            line += rng.choice(WORDS) + b" "
        lines.append(line[:length])
    return lines


def drawn_lines(size, draw_length, seed):
    """Lines of the lengths draw_length(rng) gives, at least size bytes with
    their CR LF: the lengths drawn from seed, the words from the next one."""
    rng = random.Random(seed)
    lengths = []
    total = 0
    while total < size:
        lengths.append(draw_length(rng))
        total += lengths[-1] + 2
    return text_lines(lengths, seed=seed + 1)


def ordinary_lines(size):
    """Lines of 79 characters."""
    return drawn_lines(size, lambda rng: 79, seed=0)


def long_lines(size):
    """Lines of 2,000 to 8,000 characters."""
    return drawn_lines(size, lambda rng: rng.randint(2000, 8000), seed=2)


def short_lines(size):
    """Lines of 0 to 5 characters, a third of them empty: the relay's cost per
    line, not per character, decides the speed here."""
    return drawn_lines(size, lambda rng: rng.randint(1, 5) if rng.randrange(3) else 0, seed=4)


FILES = {"ordinary": ordinary_lines, "long lines": long_lines, "short lines": short_lines}
FILE_SHAPES = "ordinary: 79 characters a line; long lines: 2,000 to 8,000; short lines: 0 to 5, a third of them empty"

# What the speed work aims at, at 115200 bps in both console modes: the ratio
# to the minimal loop by cycles setting and file. Shown beside the figures,
# never enforced.
RATIO_TARGETS = {
    300: {"ordinary": 0.93, "long lines": 0.93, "short lines": 0.80},
    1000: dict.fromkeys(FILES, 0.97),
    3000: dict.fromkeys(FILES, 0.99),
}


def caller_log(size):
    """Caller-log lines of 100 characters, one in ten with the time 12:34:56,
    shaped as the machine-code tier's own log."""
    lines = []
    while 100 * len(lines) < size:
        number = len(lines)
        line = b"caller %d read the news" % number if number % 10 else b"00 / Line 1 (12:34:56) connected"
        lines.append(line.ljust(98, b".") + b"\r\n")
    return b"".join(lines)


# The time that KALVOREN sets from that log with the difference +01:00.
CLOCK_TAIL = "CALLER.LOG +01:00"
CLOCK_SET = "set 13:34:56"


def sendaro(redirect):
    def run(context, files, **options):
        return relay.relay_call(context, files, f"{relay.COM},3,{BENCH_FILE}", redirect=redirect, **options)
    return run


def batch_line(line):
    def run(context, files, **options):
        return relay.host_call(context, files, [line], **options)
    return run


MINIMAL_LOOP = "minimal loop"
# Each program: how it runs and what the caller receives for the file's lines.
PROGRAMS = {
    "SENDARO redirected": (sendaro(True), relay.on_line),
    "SENDARO on the screen": (sendaro(False), relay.on_line),
    "COPY FILE COM2": (batch_line(f"COPY {BENCH_FILE} COM{relay.COM}"), relay.console),
    MINIMAL_LOOP: (batch_line(f"MINLOOP {relay.COM} {BENCH_FILE} > MINLOOP.TXT"), relay.console),
}
RELAYS = [name for name in PROGRAMS if name != MINIMAL_LOOP]
CONSOLE_MODES = ("redirected", "on the screen")
SENDARO_MODES = [f"SENDARO {mode}" for mode in CONSOLE_MODES]


def line_rate(speed):
    """Bytes a second at 8 data bits, no parity, 1 stop bit: ten bit times a byte."""
    return speed // 10


@dataclass(frozen=True)
class Config:
    file: str
    speed: int
    cycles: int
    program: str

    def folder(self, suffix=""):
        return re.sub(r"[^a-z0-9]+", "-", f"{self.speed} {self.cycles} {self.file} {self.program}{suffix}".lower())

    def describe(self):
        return f"{self.speed} bps, cycles={self.cycles}, {self.file}, {self.program}"


@dataclass
class Measurement:
    config: Config
    rate: float = 0.0        # bytes a second at the caller
    seconds: float = 0.0     # the whole DOSBox run
    others: int = 0          # other DOSBox runs of the benchmark going when it started
    failure: str = ""


class Bench:
    def __init__(self, arguments):
        self.dos = Path(arguments.dos).resolve()
        self.cost = Path(arguments.cost).resolve()
        self.speed = Path(arguments.speed).resolve()
        self.work = Path(arguments.work).resolve()
        self.jobs = arguments.jobs
        self.quick = arguments.quick
        # A quick run's page stays with its runs, away from the real one in docs/.
        self.out = Path(arguments.out or (self.work / "page" if self.quick else ROOT / "docs"))
        size = 16 * 1024 if self.quick else FILE_SIZE
        self.lines = {name: make(size) for name, make in FILES.items()}
        # The cycles settings of each speed measured.
        self.cycles = {TARGET_SPEED: CYCLES[TARGET_SPEED][-1:]} if self.quick else CYCLES
        self.log = caller_log(64 * 1024 if self.quick else LOG_SIZE)
        # Run alone first and again among the others: do the figures hold?
        self.check = Config("ordinary", TARGET_SPEED, max(self.cycles[TARGET_SPEED]), "SENDARO on the screen")
        self._lock = threading.Lock()
        self._running = 0

    # The line: every program in every configuration.

    def configs(self):
        """Every configuration, the slowest first (so that the long 9,600 bps runs
        do not end up alone at the end); the host check's where it starts with
        the DOSBoxes side by side in full swing."""
        configs = [Config(file, speed, cycles, program)
                   for speed in sorted(self.cycles) for cycles in self.cycles[speed]
                   for file in self.lines for program in PROGRAMS]
        configs.remove(self.check)
        configs.insert(min(self.jobs, len(configs)), self.check)
        return configs

    def measure(self, config, suffix=""):
        with self._lock:
            others = self._running
            self._running += 1
        try:
            return self._measure(config, suffix, others)
        except Exception:
            return Measurement(config, others=others, failure=traceback.format_exc())
        finally:
            with self._lock:
                self._running -= 1

    def _measure(self, config, suffix, others):
        run, on_line = PROGRAMS[config.program]
        lines = self.lines[config.file]
        expected = on_line(lines)
        context = Context(self.dos, self.work, config.folder(suffix))
        files = {BENCH_FILE: relay.console(lines), "MINLOOP.COM": context.program("MINLOOP")}
        limit = TIME_MARGIN + len(expected) / min(line_rate(config.speed) / TIME_FACTOR, SLOWEST_RATE)
        started = time.monotonic()
        result, call = run(context, files, speed=config.speed, cycles=f"fixed {config.cycles}", timeout=limit)
        measurement = Measurement(config, seconds=time.monotonic() - started, others=others)
        try:
            expect(not result.timed_out, f"DOSBox did not end within {limit:.0f} s")
            relay.expect_answered(result)
            received = call.data[:len(expected)]
            expect(received == expected, f"the caller received {len(call.data)} bytes, not the "
                                         f"{len(expected)} the line must carry (see {result.folder})")
            measurement.rate = call.rate(until=len(expected))
        except Failure as failure:
            measurement.failure = str(failure)
            return measurement
        shutil.rmtree(result.folder)   # a failed run's folder stays, for a look
        return measurement

    def measure_all(self, configs):
        done = []

        def run_and_show(config):
            measurement = self.measure(config)
            with self._lock:
                done.append(measurement)
                print(f"bench: [{len(done)}/{len(configs)}] {show(measurement)}", flush=True)
            return measurement

        with ThreadPoolExecutor(self.jobs) as pool:
            return list(pool.map(run_and_show, configs))

    # The rest: each alone.

    def clock_seconds(self):
        """KALVOREN's time in DOSBox on the large log: the run on it less a run
        on the log's first lines, so that DOSBox's start drops out."""
        seconds = {}
        for name, log in (("short", self.log[:1000]), ("large", self.log)):
            context = Context(self.dos, self.work, f"kalvoren-{name}-log")
            started = time.monotonic()
            report, _ = clock.clock_run(context, CLOCK_TAIL, log)
            seconds[name] = time.monotonic() - started
            expect(len(report) == 2 and report[0].startswith(CLOCK_SET),
                   f"CLKSHIM's report on the {name} log: {report}")
            expect_equal(report[1], "exit 0", "KALVOREN's exit status")
            shutil.rmtree(context.work_dir / context.name)
        return seconds["large"] - seconds["short"]

    def machine_code_costs(self):
        """The machine-code tier's figures, KALVOREN's on the large log."""
        log = self.work / "CALLER.LOG"
        log.write_bytes(self.log)
        output = subprocess.run([self.cost, log],
                                capture_output=True, text=True, timeout=600, check=True).stdout
        figures = {}
        for mode in CONSOLE_MODES:
            match = re.search(rf"SENDARO, {mode}:\s+([\d.]+) instructions per relayed byte", output)
            expect(match, f"SENDARO's cost per byte {mode} in {output!r}")
            figures[mode] = float(match[1])
            for file in FILES:
                match = re.search(rf"SENDARO, {mode}, {file} \(([^)]*)\):\s+([\d.]+) instructions per line", output)
                expect(match, f"SENDARO's cost per line {mode}, {file}, in {output!r}")
                figures[mode, file] = (match[1], float(match[2]))
        match = re.search(r"KALVOREN:\s+([\d.]+) instructions per caller-log byte", output)
        expect(match, f"KALVOREN's cost in {output!r}")
        figures["KALVOREN"] = float(match[1])
        return figures

    def machine_code_speed(self):
        """The section of the machine-code tier's speed on the line, as
        machine_code_speed prints it."""
        return machine_code_speed(self.speed, self.quick)

    def sizes(self):
        """Each program's bytes on disk and the memory it needs: the linker's
        __paragraphs_needed, which start-up checks against DOS's block."""
        figures = {}
        for program in ("SENDARO", "KALVOREN"):
            match = re.search(r"0x([0-9a-f]+)\s+__paragraphs_needed = ",
                              (self.dos / f"{program}.map").read_text())
            expect(match, f"__paragraphs_needed in {program}.map")
            figures[program] = ((self.dos / f"{program}.COM").stat().st_size, 16 * int(match[1], 16))
        return figures


def machine_code_speed(command, quick):
    return subprocess.run([command, *(["--quick"] if quick else [])],
                          capture_output=True, text=True, timeout=600, check=True).stdout


SPEED_HEADING = "## Speed on a PC"


def with_speed_section(page, section):
    """The page with the machine-code tier's speed section in place of the one
    it has, or before the failed runs, or at its end."""
    start = page.find(SPEED_HEADING)
    if start < 0:
        start = page.find("## Failed runs")
        end = start
        if start < 0:
            start = end = len(page)
    else:
        end = page.find("\n## ", start)
        end = len(page) if end < 0 else end + 1
    before, rest = page[:start].rstrip("\n"), page[end:].lstrip("\n")
    return before + "\n\n" + section.rstrip("\n") + "\n" + ("\n" + rest if rest else "")


def cpu_times():
    """The host's busy and total processor time so far, all cores, from /proc/stat."""
    user, nice, system, idle, iowait, irq, softirq, steal = map(int, Path("/proc/stat").read_text().split()[1:9])
    return user + nice + system + irq + softirq + steal, user + nice + system + idle + iowait + irq + softirq + steal


def busy_share(before, after):
    """The share of the host's processor time that went to work between two cpu_times()."""
    return (after[0] - before[0]) / max(1, after[1] - before[1])


def show(measurement):
    if measurement.failure:
        return f"{measurement.config.describe()}: FAILED: {measurement.failure}"
    return (f"{measurement.config.describe()}: {measurement.rate:,.0f} bytes/s "
            f"({measurement.seconds:.0f} s, started with {measurement.others} others going)")


def ratio(rates, config):
    """The program's rate against the minimal loop's in the same configuration."""
    loop = rates.get(Config(config.file, config.speed, config.cycles, MINIMAL_LOOP))
    rate = rates.get(config)
    return rate / loop if rate and loop else None


def cell(rates, config):
    rate = rates.get(config)
    if not rate:
        return "failed"
    share = ratio(rates, config)
    return f"{rate:,.0f} ({share:.3f})" if share is not None else f"{rate:,.0f}"


def target_cell(rates, file, speed, cycles):
    """SENDARO's target ratio in the configuration, if it has one, and whether
    both console modes reach it."""
    target = RATIO_TARGETS.get(cycles, {}).get(file) if speed == TARGET_SPEED else None
    if target is None:
        return ""
    shares = [ratio(rates, Config(file, speed, cycles, name)) for name in SENDARO_MODES]
    verdict = within(None if None in shares else min(shares), target, at_most=False)
    return f"at least {target:.2f}" + (f": {verdict}" if verdict else "")


def throughput_table(bench, rates):
    rows = ["| file | line | cycles | minimal loop, bytes/s (of the line) | "
            + " | ".join(f"{name}, bytes/s (ratio)" for name in RELAYS) + " | target ratio, SENDARO |",
            "|---|---|---|---:|" + "---:|" * len(RELAYS) + "---|"]
    for file in bench.lines:
        for speed, settings in bench.cycles.items():
            for cycles in settings:
                loop = rates.get(Config(file, speed, cycles, MINIMAL_LOOP))
                rows.append(f"| {file} | {speed} bps | {cycles} | "
                            + (f"{loop:,.0f} ({loop / line_rate(speed):.3f})" if loop else "failed") + " | "
                            + " | ".join(cell(rates, Config(file, speed, cycles, name)) for name in RELAYS)
                            + f" | {target_cell(rates, file, speed, cycles)} |")
    return rows


def plot(bench, rates):
    """An SVG of SENDARO's ratio to the minimal loop by cycles at 115200 bps:
    a line for each file and console mode, the file's colour, and the targets
    as dashes in the colour of the file they are for."""
    width, height, left, top, panel_width, panel_height = 780, 380, 60, 40, 460, 280
    cycles = bench.cycles[TARGET_SPEED]
    colours = dict(zip(FILES, ("#1f77b4", "#d62728", "#2ca02c")))
    dashes = dict(zip(SENDARO_MODES, ("", "6,3")))
    curves = {(file, name): [(index, r) for index, c in enumerate(cycles)
                             if (r := ratio(rates, Config(file, TARGET_SPEED, c, name))) is not None]
              for file in bench.lines for name in SENDARO_MODES}
    shown = [r for points in curves.values() for _, r in points]
    targets = [(index, file, RATIO_TARGETS[c][file]) for index, c in enumerate(cycles)
               if c in RATIO_TARGETS for file in bench.lines]
    low = math.floor(min([0.5] + shown + [t for _, _, t in targets]) * 10) / 10
    high = max([1.05] + [r + 0.02 for r in shown])

    def y(value):
        return top + panel_height * (high - value) / (high - low)

    def x(index):
        return left + panel_width * (index + 0.5) / len(cycles)

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="12">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{left + panel_width / 2}" y="{top - 15}" text-anchor="middle" '
             f'font-weight="bold">SENDARO at {TARGET_SPEED} bps</text>',
             f'<rect x="{left}" y="{top}" width="{panel_width}" height="{panel_height}" fill="none" stroke="black"/>']
    for tenth in range(round(low * 10), 11):
        value = tenth / 10
        parts.append(f'<line x1="{left}" x2="{left + panel_width}" y1="{y(value):.1f}" y2="{y(value):.1f}" '
                     f'stroke="#ddd"/>')
        parts.append(f'<text x="{left - 5}" y="{y(value) + 4:.1f}" text-anchor="end">{value:.1f}</text>')
    parts.append(f'<line x1="{left}" x2="{left + panel_width}" y1="{y(1):.1f}" y2="{y(1):.1f}" '
                 f'stroke="#888" stroke-width="2"/>')
    for index, setting in enumerate(cycles):
        parts.append(f'<text x="{x(index):.1f}" y="{top + panel_height + 16}" text-anchor="middle">{setting}</text>')
    parts.append(f'<text x="{left + panel_width / 2}" y="{top + panel_height + 34}" '
                 f'text-anchor="middle">DOSBox cycles=fixed</text>')
    parts.append(f'<text x="15" y="{top + panel_height / 2}" text-anchor="middle" '
                 f'transform="rotate(-90 15 {top + panel_height / 2})">ratio to the minimal loop</text>')
    for (file, name), points in curves.items():
        dash = f' stroke-dasharray="{dashes[name]}"' if dashes[name] else ""
        path = " ".join(f"{x(index):.1f},{y(r):.1f}" for index, r in points)
        parts.append(f'<polyline points="{path}" fill="none" stroke="{colours[file]}" stroke-width="2"{dash}/>')
        parts.extend(f'<circle cx="{x(index):.1f}" cy="{y(r):.1f}" r="3" fill="{colours[file]}"/>'
                     for index, r in points)
    files = list(bench.lines)

    def target_dash(centre, level, file):
        """A file's target: a short thick dash, the files' side by side."""
        start = centre - 6 * len(files) + 12 * files.index(file)
        return (f'<line x1="{start:.1f}" x2="{start + 10:.1f}" y1="{level:.1f}" y2="{level:.1f}" '
                f'stroke="{colours[file]}" stroke-width="4"/>')

    parts.extend(target_dash(x(index), y(target), file) for index, file, target in targets)
    for index, target in sorted({(index, target) for index, _, target in targets}):
        parts.append(f'<text x="{x(index) + 6 * len(files) + 4:.1f}" y="{y(target) + 4:.1f}" '
                     f'font-size="10">{target:.2f}</text>')
    legend = [(f"{file}, {name.removeprefix('SENDARO ')}", colours[file], dashes[name])
              for file in files for name in SENDARO_MODES] + [("minimal loop", "#888", "")]
    lx = left + panel_width + 25
    for row, (label, colour, dash) in enumerate(legend):
        ly = top + 10 + 20 * row
        dashing = f' stroke-dasharray="{dash}"' if dash else ""
        parts.append(f'<line x1="{lx}" x2="{lx + 30}" y1="{ly}" y2="{ly}" stroke="{colour}" '
                     f'stroke-width="2"{dashing}/>')
        parts.append(f'<text x="{lx + 38}" y="{ly + 4}">{label}</text>')
    ly = top + 10 + 20 * len(legend)
    parts.extend(target_dash(lx + 15, ly, file) for file in files)
    parts.append(f'<text x="{lx + 38}" y="{ly + 4}">target, for the file of its colour</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def spoken_list(items):
    """1, 2 and 3."""
    items = [str(item) for item in items]
    return " and ".join(filter(None, [", ".join(items[:-1]), items[-1]]))


def within(value, limit, at_most=True):
    return "" if value is None else ("met" if (value <= limit if at_most else value >= limit) else "not met")


def host_facts():
    def output(command):
        try:
            return subprocess.run(command, capture_output=True, text=True, timeout=10, cwd=ROOT).stdout.strip()
        except (OSError, subprocess.SubprocessError):
            return ""
    model = re.search(r"model name\s*:\s*(.*)", Path("/proc/cpuinfo").read_text())
    changed = output(["git", "status", "--porcelain", "--", "relay", "clock", "pc", "tools", "cmake"])
    return {"dosbox": output(["dpkg-query", "-W", "-f", "${Version}", "dosbox"]) or "unknown",
            "cpu": model[1] if model else "unknown",
            "commit": output(["git", "rev-parse", "--short", "HEAD"]) + (" with local changes" if changed else "")}


def report(bench, measurements, alone, among, busy, costs, clock_seconds, sizes, speed, started, seconds):
    rates = {m.config: m.rate for m in measurements if not m.failure}
    facts = host_facts()
    minutes, rest = divmod(round(seconds), 60)
    check = ""
    if alone.failure or among.failure:
        check = "the check failed: " + (alone.failure or among.failure)
    else:
        difference = among.rate / alone.rate - 1
        verdict = ("the host kept up" if abs(difference) <= KEEP_UP_TOLERANCE else
                   "**the host did not keep up: the figures measure the machine, not the programs**")
        check = (f"{alone.config.describe()}: {alone.rate:,.0f} bytes/s alone, {among.rate:,.0f} started "
                 f"with {among.others} other runs going, {100 * difference:+.2f} %: {verdict} "
                 f"(tolerance {100 * KEEP_UP_TOLERANCE:.0f} %)")
    sendaro_size, sendaro_memory = sizes["SENDARO"]
    clock_size, clock_memory = sizes["KALVOREN"]
    log_mb = len(bench.log) / 2 ** 20
    cost_rows = [
        *((f"SENDARO {mode}: instructions per relayed byte", f"{costs[mode]:.1f}",
           f"at most {INSTRUCTIONS_PER_BYTE_TARGET}", within(costs[mode], INSTRUCTIONS_PER_BYTE_TARGET))
          for mode in CONSOLE_MODES),
        (f"KALVOREN: instructions per caller-log byte ({log_mb:.2g} MB log)", f"{costs['KALVOREN']:.2f}",
         f"at most {CLOCK_INSTRUCTIONS_TARGET}", within(costs["KALVOREN"], CLOCK_INSTRUCTIONS_TARGET)),
        (f"KALVOREN: time in DOSBox on the {log_mb:.2g} MB log, cycles={dosbox.DEFAULT_CYCLES}",
         f"{clock_seconds:.2f} s ({len(bench.log) / clock_seconds / 1024:,.0f} KB/s)" if clock_seconds > 0 else
         f"{clock_seconds:.2f} s", "", ""),
        ("SENDARO.COM: bytes", f"{sendaro_size:,}", f"at most {SENDARO_SIZE_TARGET:,}",
         within(sendaro_size, SENDARO_SIZE_TARGET)),
        ("KALVOREN.COM: bytes", f"{clock_size:,}", f"at most {KALVOREN_SIZE_TARGET:,}",
         within(clock_size, KALVOREN_SIZE_TARGET)),
        ("SENDARO: memory needed, bytes", f"{sendaro_memory:,}", "", ""),
        ("KALVOREN: memory needed, bytes", f"{clock_memory:,}", "", ""),
    ]
    sizes_text = ", ".join(f"{name} {len(relay.console(lines)):,} bytes in {len(lines):,} lines"
                           for name, lines in bench.lines.items())
    failures = [m for m in measurements if m.failure]
    lines = [
        "# Benchmarks",
        "",
        "What SENDARO achieves on the line against the line's own limit, and what",
        "both programs cost. Made by `scripts/bench`, which writes this page and",
        "`benchmarks.svg` beside it from one run; rerun it after a change:",
        "",
        "```",
        "scripts/bench [BUILD_DIR] [--jobs N]   # builds in BUILD_DIR (default build/), then measures",
        "```",
        "",
        "A failed run's DOSBox folder stays in `BUILD_DIR/bench`. `--quick` makes one short",
        "measurement of each kind there instead, to check that the command works, as CTest's",
        "`e2e.bench.quick` does; it leaves this page alone.",
        "",
        "## How it is measured",
        "",
        "- **The line.** Each program runs in a headless DOSBox of its own (own folder, HOME,",
        "  config and TCP port, `tests/e2e/dosbox.py`), as the host runs it in the end-to-end",
        f"  tests: `ANSWER {relay.COM} speed` takes the call on COM{relay.COM} (8N1), the program sends the file,",
        "  `HOSTSAY` sends the host's text. The loopback caller (`tools/caller.py`) records every",
        "  byte with its time; the speed is bytes per second at the caller from its first byte to",
        "  the file's last, and every run is checked to have carried exactly the file's bytes.",
        "- **The programs.** SENDARO with its console redirected (`> OUT.TXT`) and on the",
        f"  screen; DOS's own `COPY {BENCH_FILE} COM{relay.COM}` (DOSBox's COPY, through its serial",
        "  device; it drops RTS, which the modem does not need); and `MINLOOP` (`tools/minloop.cpp`),",
        "  which reads the file in 32 KB blocks and for each byte only waits for the transmit",
        "  holding register to be empty and writes it: the line's limit in that configuration.",
        "  The ratio is a program's speed over the minimal loop's in the same configuration.",
        f"- **The files**, made deterministically from a seed: {sizes_text} ({FILE_SHAPES}).",
        "  On short lines the cost of a line, not of a character, decides the speed.",
        "- **The configurations**: " + "; ".join(
            f"{speed} bps at DOSBox `cycles=fixed` " + spoken_list(settings)
            for speed, settings in bench.cycles.items()) + "."
        + (" At 9600 bps a byte takes twelve times as long on the line, so only the slowest settings"
           " could fall behind there." if len(bench.cycles) > 1 else ""),
        "  `cycles=fixed` pins the emulated CPU's speed, and the UART paces the line by the divisor",
        f"  in emulated time, so the figures hold as long as the host keeps up: the runs go {bench.jobs}",
        "  side by side, and one configuration is run alone first and again among the others to",
        "  check it.",
        "- **Cost**: `build/tests/machine_code/machine_code_cost` counts the instructions the",
        "  built .COM images execute on the machine-code tier (a transmitter always ready, so only",
        "  work counts): SENDARO's per relayed byte on lines of 79 characters and per line on a",
        "  fixture of each shape, KALVOREN's per byte on a caller log of",
        f"  {log_mb:.2g} MB (100-character lines, one in ten with a time). Each figure is the difference",
        "  between a run on its fixture and one on the fixture twice, so that start-up and ending",
        f"  drop out. KALVOREN's time is taken in DOSBox at `cycles={dosbox.DEFAULT_CYCLES}` under `CLKSHIM`,",
        "  as `tests/e2e/clock_test.py` runs it, on that log, less a run on its first lines",
        "  (DOSBox's start drops out).",
        "- **Size** is the .COM file's bytes; **memory** the linker's `__paragraphs_needed`",
        "  (image, data and 4 KB of stack) times 16, which start-up checks against DOS's block.",
        "",
        f"This run: {datetime.fromtimestamp(started, timezone.utc):%Y-%m-%d %H:%M} UTC, commit {facts['commit']}, "
        f"DOSBox {facts['dosbox']}, {os.cpu_count()} cores ({facts['cpu']}), {bench.jobs} DOSBoxes side by "
        f"side; the host's processors were {100 * busy['alone']:.0f} % busy during the run alone and "
        f"{100 * busy['among']:.0f} % during the others, all its work counted, the benchmark's and anyone "
        f"else's; {minutes} min {rest} s in all.",
        "",
        f"Host check: {check}.",
        "",
        "## The line: bytes per second at the caller",
        "",
        "Ratio: to the minimal loop in the same configuration. Targets of the speed work",
        f"(not enforced) are at {TARGET_SPEED} bps, for both console modes of SENDARO: met when",
        "both reach them.",
        "",
        *throughput_table(bench, rates),
        "",
        f"![SENDARO's ratio to the minimal loop by cycles at {TARGET_SPEED} bps, for each file and console mode]"
        "(benchmarks.svg)",
        "",
        "## Cost, size and memory",
        "",
        "| figure | measured | target | |",
        "|---|---:|---|---|",
        *(f"| {name} | {value} | {target} | {met} |" for name, value, target, met in cost_rows),
        "",
        "SENDARO's instructions per line, on the machine-code tier's fixture of each shape:",
        "",
        "| lines | " + " | ".join(CONSOLE_MODES) + " |",
        "|---|" + "---:|" * len(CONSOLE_MODES),
        *(f"| {file} ({costs[CONSOLE_MODES[0], file][0]}) | "
          + " | ".join(f"{costs[mode, file][1]:.1f}" for mode in CONSOLE_MODES) + " |" for file in FILES),
        "",
    ]
    lines += [speed]
    if failures:
        lines += ["## Failed runs", "", *(f"- {show(m)}" for m in failures), ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dos", help="folder of the .COM files and their link maps")
    parser.add_argument("--cost", help="the machine-code tier's machine_code_cost")
    parser.add_argument("--speed", required=True, help="the machine-code tier's machine_code_speed")
    parser.add_argument("--work", help="folder for the runs")
    parser.add_argument("--out", help="where BENCHMARKS.md and benchmarks.svg go (default: docs/, "
                                      "with --quick the work folder)")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 12), help="DOSBoxes side by side")
    parser.add_argument("--quick", action="store_true",
                        help="one short measurement of each kind, to check that the command works")
    parser.add_argument("--machine-code-only", action="store_true",
                        help="only the machine-code tier's speed section, put into the page that is there")
    arguments = parser.parse_args()
    if arguments.machine_code_only:
        page_path = Path(arguments.out or ROOT / "docs") / "BENCHMARKS.md"
        section = machine_code_speed(Path(arguments.speed).resolve(), arguments.quick)
        page_path.write_text(with_speed_section(page_path.read_text(), section))
        print(section)
        print(f"bench: wrote the machine-code tier's section into {page_path}")
        return 0
    for required in ("dos", "cost", "work"):
        if getattr(arguments, required) is None:
            parser.error(f"--{required} is needed for a DOSBox run")
    bench = Bench(arguments)
    bench.work.mkdir(parents=True, exist_ok=True)
    started = time.time()
    configs = bench.configs()
    print(f"bench: {len(configs)} DOSBox runs, {bench.jobs} side by side; first {bench.check.describe()} alone",
          flush=True)
    times = cpu_times()
    alone = bench.measure(bench.check, suffix=" alone")
    print(f"bench: alone: {show(alone)}", flush=True)
    busy = {"alone": busy_share(times, times := cpu_times())}
    measurements = bench.measure_all(configs)
    busy["among"] = busy_share(times, cpu_times())
    among = next(m for m in measurements if m.config == bench.check)
    print("bench: KALVOREN in DOSBox, then the machine-code tier's counts", flush=True)
    try:
        clock_seconds = bench.clock_seconds()
        costs = bench.machine_code_costs()
        speed = bench.machine_code_speed()
        sizes = bench.sizes()
    except Failure as failure:
        print(f"bench: FAILED: {failure}")
        return 1
    seconds = time.time() - started
    bench.out.mkdir(parents=True, exist_ok=True)
    rates = {m.config: m.rate for m in measurements if not m.failure}
    (bench.out / "benchmarks.svg").write_text(plot(bench, rates))
    page = report(bench, measurements, alone, among, busy, costs, clock_seconds, sizes, speed, started, seconds)
    (bench.out / "BENCHMARKS.md").write_text(page)
    print(page)
    print(f"bench: wrote {bench.out / 'BENCHMARKS.md'} and benchmarks.svg")
    return 1 if alone.failure or any(m.failure for m in measurements) else 0


if __name__ == "__main__":
    raise SystemExit(main())

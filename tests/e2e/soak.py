#!/usr/bin/env python3
"""A soak of SENDARO in DOSBox: many relays in a row of one large file to a
caller on the virtual modem at 115200 bps, several DOSBoxes side by side.

The file is made from a seed: long and short lines, empty ones, bytes 20h to
7Eh but "+" (a run of it after a pause puts the modem into command mode) and
80h to FFh, joined by CR LF. In a fifth of the runs the caller stays on line
to the end; in the others it hangs up after a random number of bytes.

Each run plays the host as relay_test does and must show: DOSBox ended by
itself within its time limit (else it counts as a hang), SENDARO's exit status
was 0, its redirected console output holds every line, the caller received a
correct beginning of what the line must carry (all of it and then the host's
next text when it stayed on line), HOSTSAY found the line as the caller left
it, and the port reads back as before. A block of figures ends the soak; the
exit status is 1 if any run went wrong.

    python3 soak.py --dos DIR --work DIR [--runs N] [--size BYTES] [--jobs N] [--seed N]
"""

import argparse
import os
import random
import shutil
import statistics
import threading
import time
import traceback
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

# First: it puts tools/ on the module path for the caller.
from e2e import Context, Failure, expect, expect_equal

import dosbox
import relay_test as relay
from caller import LINE_RATE

LINE_BYTES = bytes(b for b in range(0x20, 0x100) if b not in b"+\x7f")
# Line lengths (lowest, highest) and how often each range comes: empty lines,
# short ones, long ones, and a few very long ones well inside SENDARO's line
# storage of 32,767 characters.
LINE_LENGTHS = {(0, 0): 10, (1, 79): 75, (80, 2000): 14, (2001, 20000): 1}
# The share of the runs in which the caller stays on line to the end.
WHOLE_SHARE = 0.2
# A run may take twice the time the line needs for the whole file, and a
# minute more for DOSBox's start, SENDARO's reading after a hang-up and a
# busy machine.
TIME_FACTOR = 2
TIME_MARGIN = 60


def soak_file(seed, size):
    """At least size bytes of lines, each with CR LF; the same for the same seed."""
    rng = random.Random(seed)
    lengths, weights = zip(*LINE_LENGTHS.items())
    lines, total = [], 0
    while total < size:
        low, high = rng.choices(lengths, weights)[0]
        lines.append(bytes(rng.choices(LINE_BYTES, k=rng.randint(low, high))))
        total += len(lines[-1]) + 2
    return lines


def hang_up_points(rng, runs, on_line_length):
    """For each run the number of bytes after which the caller hangs up, or
    None for a whole relay: a fifth of the runs, at least one, at random places.

    The caller hangs up before the last second of the relay, so that the drop
    of carrier reaches the host while SENDARO still sends and HOSTSAY, after
    it, always finds no carrier.
    """
    whole = set(rng.sample(range(runs), max(1, round(runs * WHOLE_SHARE))))
    last = on_line_length - min(LINE_RATE, on_line_length // 2)
    return [None if run in whole else rng.randint(1, last) for run in range(runs)]


class Relayed:
    """The file and what the line must carry for it; the console must show the
    file itself."""

    def __init__(self, lines):
        self.lines = lines
        self.file = relay.console(lines)
        self.on_line = relay.on_line(lines)
        self.time_limit = TIME_MARGIN + TIME_FACTOR * len(self.on_line) / LINE_RATE


@dataclass
class Run:
    number: int
    hang_up_after: int | None   # None: the caller stays on line to the end
    seconds: float = 0.0
    received: int = 0
    bytes_wrong: int = 0        # received from the first byte that differs on
    rate: float = 0.0           # bytes a second at the caller
    failures: dict = field(default_factory=dict)   # kind -> what differed
    folder: str = ""

    @property
    def whole(self):
        return self.hang_up_after is None


def common_length(a, b):
    """How many bytes a and b share from their start."""
    length = min(len(a), len(b))
    if a[:length] == b[:length]:
        return length
    return next(n for n in range(length) if a[n] != b[n])


def expect_same(actual, expected, what):
    expect(actual == expected, f"{what}: {len(actual)} bytes against {len(expected)}, "
                               f"the first difference at byte {common_length(actual, expected)}")


def expect_caller_got(run, call, expected):
    expect(call.connected, "the caller never got through")
    expect(run.bytes_wrong == 0, f"the caller's bytes differ from byte "
                                 f"{run.received - run.bytes_wrong} on: {run.bytes_wrong} wrong")
    if run.whole:
        expect_equal(run.received, len(expected), "the bytes the caller received")
    else:
        expect(call.hung_up and run.received >= run.hang_up_after,
               f"the caller hung up after {run.received} bytes, not after {run.hang_up_after}")


def check(run, result, call, relayed):
    """Fills in the run's figures and its failures, by kind, from what DOSBox
    and the caller were left with."""
    if result.timed_out:
        run.failures["hang"] = f"DOSBox did not end within {relayed.time_limit:.0f} s"
        return
    data = call.data
    expected = relayed.on_line + (relay.HOST_LINE if run.whole else b"")
    run.received = len(data)
    run.bytes_wrong = run.received - common_length(data, expected)
    run.rate = call.rate()
    checks = {
        "answer": lambda: relay.expect_answered(result),
        "exit status": lambda: relay.expect_exit_status_zero(result),
        "port": lambda: relay.expect_port_given_back(result),
        "console": lambda: expect_same(result.files.get("OUT.TXT", b""), relayed.file,
                                       "the console output"),
        "caller": lambda: expect_caller_got(run, call, expected),
        "host text": lambda: expect_equal(result.files.get("SAY.TXT"),
                                          b"sent\r\n" if run.whole else b"no carrier\r\n",
                                          "what HOSTSAY found, the batch file's last step"),
    }
    for kind, expectation in checks.items():
        try:
            expectation()
        except Failure as failure:
            run.failures[kind] = str(failure)


def soak_run(dos_dir, work_dir, relayed, run):
    """One relay in a DOSBox of its own; its folder is kept only if it failed."""
    context = Context(dos_dir, work_dir, f"run{run.number:03d}")
    started = time.monotonic()
    result, call = relay.relay_call(context, {"SOAK.TXT": relayed.file}, f"{relay.COM},3,SOAK.TXT",
                                    hang_up_after=run.hang_up_after, timeout=relayed.time_limit)
    run.seconds = time.monotonic() - started
    check(run, result, call, relayed)
    run.folder = str(result.folder)
    if not run.failures:
        shutil.rmtree(result.folder)
    return run


def run_line(run, runs):
    plan = "whole relay" if run.whole else f"hang-up after {run.hang_up_after:,} bytes"
    outcome = "passed" if not run.failures else f"FAILED: {', '.join(run.failures)} (see {run.folder})"
    details = "".join(f"\n    {kind}: {what}" for kind, what in run.failures.items())
    return (f"run {run.number}/{runs}: {plan}, the caller got {run.received:,}, "
            f"{run.seconds:.1f} s: {outcome}{details}")


def span(values, form):
    return f"{form(min(values))} to {form(max(values))}" if values else "none"


def summary(runs, relayed, jobs, seed, seconds):
    """The soak's figures as one block of text."""
    points = [run.hang_up_after for run in runs if not run.whole]
    failures = Counter(kind for run in runs for kind in run.failures)
    passed = sum(1 for run in runs if not run.failures)
    whole_rates = [run.rate for run in runs if run.whole and not run.failures]
    minutes, rest = divmod(round(seconds), 60)
    return "\n".join([
        f"soak: SENDARO in DOSBox 0.74 (cycles={dosbox.DEFAULT_CYCLES}), "
        f"COM{relay.COM} on the virtual modem at 115200 bps 8N1",
        f"file:          {len(relayed.file):,} bytes, {len(relayed.lines):,} lines (seed {seed})",
        f"runs:          {len(runs)}, {jobs} DOSBoxes side by side",
        f"hang-ups:      {len(points)}, after {span(points, '{:,}'.format)} bytes"
        + (f" (median {statistics.median(points):,.0f})" if points else ""),
        f"whole relays:  {len(runs) - len(points)}"
        + (f", at {span(whole_rates, '{:,.0f}'.format)} bytes/s at the caller" if whole_rates else ""),
        f"passed:        {passed} of {len(runs)}",
        f"bytes wrong:   {sum(run.bytes_wrong for run in runs)}",
        f"hangs:         {failures['hang']}",
        f"failures:      {', '.join(f'{kind} {count}' for kind, count in failures.items()) or 'none'}",
        f"time:          {minutes} min {rest} s in all, "
        f"{span([run.seconds for run in runs], '{:.0f}'.format)} s a run",
    ])


def soak(arguments):
    """Runs the soak and prints its figures; True if every run passed."""
    relayed = Relayed(soak_file(arguments.seed, arguments.size))
    points = hang_up_points(random.Random(arguments.seed), arguments.runs, len(relayed.on_line))
    runs = [Run(number, point) for number, point in enumerate(points, 1)]
    print(f"soak: {arguments.runs} runs of {len(relayed.file):,} bytes, "
          f"{arguments.jobs} side by side, at most {relayed.time_limit:.0f} s each", flush=True)
    printing = threading.Lock()

    def run_and_show(run):
        try:
            soak_run(arguments.dos, arguments.work, relayed, run)
        except Exception:
            run.failures["error"] = traceback.format_exc()
        with printing:
            print(run_line(run, len(runs)), flush=True)

    started = time.monotonic()
    with ThreadPoolExecutor(arguments.jobs) as pool:
        list(pool.map(run_and_show, runs))
    print("\n" + summary(runs, relayed, arguments.jobs, arguments.seed,
                         time.monotonic() - started))
    return all(not run.failures for run in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dos", required=True, help="folder of the .COM files")
    parser.add_argument("--work", required=True, help="folder for the runs; failed ones stay there")
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--size", type=int, default=1 << 20, help="the file's least size in bytes")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 12),
                        help="DOSBoxes side by side")
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    return 0 if soak(arguments) else 1


if __name__ == "__main__":
    raise SystemExit(main())

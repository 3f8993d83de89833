"""A mutation run: plausible slips, one at a time, against the whole test suite.

Takes the tree as committed (HEAD) into a scratch folder, builds it once and
runs the tests once, then for each slip in the list: puts the slip into its
file, rebuilds, runs the tests tier by tier (host, machine code, DOSBox) until
one fails, and takes the slip out again. A slip the tests catch names the
quickest tests that failed; one they miss has SURVIVED. A slip whose text no
longer stands exactly once in its file is stale: the code moved on and the
list wants refreshing. A slip that does not compile counts as caught by the
build, marked so, since a slip should be a change that builds.

    python3 mutate.py [BUILD_DIR] [--slips FILE] [--only TEXT] [--table FILE]
    python3 mutate.py --check      (only which slips are stale at HEAD)

--with FILE puts the working tree's FILE over the committed one in the copy:
a test being written can be tried against the slips before it is committed.

The list (slips.txt beside this file) holds one slip a paragraph:

    slip: what goes wrong, in a few words
    file: relay/command_line.cpp
    from: the exact text as it stands, once in the file
    to: what it becomes

A key may come again to add a line: two "from:" lines are two lines of text.
"to:" with nothing after it deletes. An optional "equivalent:" line says why
no caller, host, screen or clock could see the slip; lines starting with "#"
are comments.
"""

import argparse
import io
import os
import re
import subprocess
import sys
import tarfile
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
KEYS = ("slip", "file", "from", "to", "equivalent")
# Timing-sensitive tests measure the machine, not the program.
EXCLUDED = "throughput"
# The tiers in the order they run: the cheapest first, so that a slip is
# caught quickly and the table says which tier saw it.
TIERS = (
    ("host", ["-LE", "^(machine_code|dosbox)$"]),
    ("machine code", ["-L", "^machine_code$"]),
    ("DOSBox", ["-L", "^dosbox$"]),
)
TEST_TIMEOUT = 60  # seconds, for a test that sets none: a slip may make a program hang
NAMES_SHOWN = 2


@dataclass
class Slip:
    number: int
    line: int  # where its paragraph starts in the list
    fields: dict = field(default_factory=dict)

    def get(self, key):
        return "\n".join(self.fields.get(key, []))

    @property
    def description(self):
        return self.get("slip")

    @property
    def file(self):
        return self.get("file")


@dataclass
class Outcome:
    slip: Slip
    verdict: str  # caught, build, survived, stale
    detail: str = ""
    seconds: float = 0.0


def read_slips(path):
    slips, current = [], None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            current = None
            continue
        key, colon, value = line.partition(":")
        if not colon or key not in KEYS:
            raise SystemExit(f"{path}:{number}: expected one of {', '.join(KEYS)}, then a colon: {line!r}")
        if current is None:
            current = Slip(len(slips) + 1, number)
            slips.append(current)
        current.fields.setdefault(key, []).append(value[1:] if value.startswith(" ") else value)
    for slip in slips:
        missing = [key for key in ("slip", "file", "from", "to") if key not in slip.fields]
        if missing:
            raise SystemExit(f"{path}:{slip.line}: the slip lacks {', '.join(missing)}")
    return slips


def run(command, cwd=None, quiet=True):
    return subprocess.run(command, cwd=cwd, text=True, stdout=subprocess.PIPE if quiet else None,
                          stderr=subprocess.STDOUT if quiet else None)


def refresh_source(source, overlaid):
    """Makes `source` hold exactly the files of HEAD, the overlaid ones from
    the working tree, rewriting only those that differ, so that the build
    after it is incremental."""
    archive = subprocess.run(["git", "-C", str(ROOT), "archive", "HEAD"], stdout=subprocess.PIPE, check=True).stdout
    wanted = set()
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        for member in tar:
            if not member.isfile():
                continue
            path = source / member.name
            wanted.add(path)
            content = tar.extractfile(member).read()
            if member.name in overlaid:
                content = (ROOT / member.name).read_bytes()
            if not path.is_file() or path.read_bytes() != content:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(content)
            os.chmod(path, member.mode)
    for name in set(overlaid) - {str(p.relative_to(source)) for p in wanted}:
        path = source / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes((ROOT / name).read_bytes())
        wanted.add(path)
    for path in source.rglob("*"):
        if path.is_file() and path not in wanted:
            path.unlink()


def build(source, build_dir, jobs):
    configured = run(["cmake", "-S", str(source), "-B", str(build_dir)])
    if configured.returncode != 0:
        return configured
    return run(["cmake", "--build", str(build_dir), "-j", str(jobs)])


def test_seconds(build_dir):
    """How long each test took on average, as CTest keeps it."""
    seconds = {}
    costs = build_dir / "Testing" / "Temporary" / "CTestCostData.txt"
    for line in costs.read_text().splitlines() if costs.is_file() else []:
        fields = line.split()  # name, runs, average seconds
        if len(fields) == 3 and re.fullmatch(r"[0-9.]+", fields[2]):
            seconds[fields[0]] = float(fields[2])
    return seconds


def failed_tests(output, build_dir):
    """The failed tests, quickest first: the most pointed ones that saw the slip."""
    section = output.partition("The following tests FAILED:")[2]
    names = [m.group(1) for m in re.finditer(r"^\s*\d+ - (.*) \([^()]*\)\s*$", section, re.MULTILINE)]
    seconds = test_seconds(build_dir)
    return sorted(names, key=lambda name: seconds.get(name, 0.0))


def run_tests(build_dir, jobs):
    """The tiers one after the other; returns (tier, failed test names) of the
    first that fails, or None when every test passes."""
    for tier, selection in TIERS:
        result = run(["ctest", "--test-dir", str(build_dir), "-j", str(jobs), "-E", EXCLUDED, "--stop-on-failure",
                      "--timeout", str(TEST_TIMEOUT), "--no-tests=ignore", *selection])
        if result.returncode != 0:
            return tier, failed_tests(result.stdout, build_dir) or ["(see ctest's output)"]
    return None


def staleness(slip, text):
    """Why the slip cannot be put in this text of its file, or None."""
    if text is None:
        return "no such file"
    count = text.count(slip.get("from"))
    return None if count == 1 else "text not found" if count == 0 else f"text found {count} times"


def committed_text(path):
    shown = run(["git", "-C", str(ROOT), "show", f"HEAD:{path}"])
    return shown.stdout if shown.returncode == 0 else None


def try_slip(slip, source, build_dir, jobs):
    path = source / slip.file
    original = path.read_text() if path.is_file() else None
    stale = staleness(slip, original)
    if stale:
        return Outcome(slip, "stale", stale)
    path.write_text(original.replace(slip.get("from"), slip.get("to")))
    try:
        built = build(source, build_dir, jobs)
        if built.returncode != 0:
            return Outcome(slip, "build", "does not compile")
        failure = run_tests(build_dir, jobs)
    finally:
        path.write_text(original)
    if failure is None:
        return Outcome(slip, "survived", slip.get("equivalent"))
    tier, names = failure
    shown = ", ".join(names[:NAMES_SHOWN]) + (f" (+{len(names) - NAMES_SHOWN} more)" if len(names) > NAMES_SHOWN else "")
    return Outcome(slip, "caught", f"{tier}: {shown}")


def verdict_text(outcome):
    if outcome.verdict == "caught":
        return outcome.detail
    if outcome.verdict == "build":
        return "the build (does not compile)"
    if outcome.verdict == "stale":
        return f"STALE ({outcome.detail})"
    return "equivalent: survives by design" if outcome.detail else "SURVIVED"


def table(outcomes):
    rows = [("#", "slip", "file", "caught by")]
    rows += [(str(o.slip.number), o.slip.description, o.slip.file, verdict_text(o)) for o in outcomes]
    widths = [max(len(row[i]) for row in rows) for i in range(3)]
    lines = []
    for i, row in enumerate(rows):
        lines.append("  ".join(cell.ljust(width) for cell, width in zip(row, widths)) + "  " + row[3])
        if i == 0:
            lines.append("-" * len(lines[0]))
    return "\n".join(line.rstrip() for line in lines)


def equivalences(outcomes):
    """Why each survivor marked equivalent could never be seen."""
    lines = [f"  {o.slip.number}: {o.detail}" for o in outcomes if o.verdict == "survived" and o.detail]
    return "Survivors marked equivalent, and why:\n" + "\n".join(lines) + "\n\n" if lines else ""


def summary(outcomes):
    count = {verdict: sum(o.verdict == verdict for o in outcomes) for verdict in ("caught", "build", "survived", "stale")}
    equivalent = sum(o.verdict == "survived" and bool(o.detail) for o in outcomes)
    caught = count["caught"] + count["build"]
    line = f"{len(outcomes)} slips: {caught} caught, {count['survived']} survived, {count['stale']} stale"
    notes = []
    if count["build"]:
        notes.append(f"{count['build']} of the caught by the build")
    if count["survived"]:
        notes.append(f"{equivalent} of the survivors marked equivalent")
    return line + (f" ({'; '.join(notes)})" if notes else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", default=str(ROOT / "build-mutation"),
                        help="scratch folder: the tree's copy in src/, its build in build/ (default: build-mutation/)")
    parser.add_argument("--slips", default=str(HERE / "slips.txt"), help="the list of slips")
    parser.add_argument("--only", action="append", default=[],
                        help="only the slips whose number or description or file contains this (again for more)")
    parser.add_argument("--table", help="also write the table and summary to this file")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="parallel build and test jobs")
    parser.add_argument("--with", dest="overlaid", action="append", default=[], metavar="FILE",
                        help="take this file (a path from the top of the tree) from the working tree, not from HEAD")
    parser.add_argument("--check", action="store_true", help="only say which slips are stale at HEAD, building nothing")
    args = parser.parse_args()

    slips = read_slips(Path(args.slips))
    if args.only:
        slips = [s for s in slips if any(t == str(s.number) or t in s.description or t in s.file for t in args.only)]
    if args.check:
        stale = [(s, staleness(s, committed_text(s.file))) for s in slips]
        for slip, why in stale:
            if why:
                print(f"  {slip.number:3} {slip.description} ({slip.file}, line {slip.line} of the list): {why}")
        print(f"{len(slips)} slips, {sum(bool(why) for _, why in stale)} stale at HEAD")
        return 0
    work = Path(args.build_dir).resolve()
    source, build_dir = work / "src", work / "build"
    started = time.monotonic()
    commit = run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"]).stdout.strip()
    overlay = f" with {', '.join(args.overlaid)} from the working tree" if args.overlaid else ""
    print(f"mutate: HEAD {commit}{overlay} into {source}, built in {build_dir}", flush=True)
    source.mkdir(parents=True, exist_ok=True)
    refresh_source(source, args.overlaid)
    built = build(source, build_dir, args.jobs)
    if built.returncode != 0:
        sys.stdout.write(built.stdout)
        raise SystemExit("mutate: the tree as committed does not build")
    baseline = run_tests(build_dir, args.jobs)
    if baseline is not None:
        raise SystemExit(f"mutate: the tree as committed fails its own tests ({baseline[0]}: {', '.join(baseline[1])})")
    print(f"mutate: built and tested in {time.monotonic() - started:.0f} s; {len(slips)} slips to try", flush=True)

    outcomes = []
    for slip in slips:
        slip_started = time.monotonic()
        outcome = try_slip(slip, source, build_dir, args.jobs)
        outcome.seconds = time.monotonic() - slip_started
        outcomes.append(outcome)
        print(f"  {slip.number:3} {slip.description}: {verdict_text(outcome)} ({outcome.seconds:.0f} s)", flush=True)
    # The last slip's file is back as committed; build it so, for the next run.
    build(source, build_dir, args.jobs)

    minutes = (time.monotonic() - started) / 60
    report = (f"{table(outcomes)}\n\n{equivalences(outcomes)}{summary(outcomes)}\n"
              f"HEAD {commit}, {minutes:.1f} minutes with {args.jobs} jobs\n")
    print("\n" + report, end="")
    if args.table:
        Path(args.table).write_text(report)
    return 1 if any(o.verdict == "survived" and not o.detail for o in outcomes) else 0


if __name__ == "__main__":
    sys.exit(main())

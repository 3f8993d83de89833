"""What both programs do before their main procedure, in DOSBox: each refuses
a DOS older than its own oldest (2.10 for SENDARO, 2.00 for KALVOREN) and
runs on that one; they refuse a memory block too small for their data and
stack, with a message and without doing anything else; in a block smaller
than a segment but large enough they run with their stack at its top.

DOSBox leaves SP at FFFEh in a block smaller than a segment. Run by MEMFENCE
in a block one paragraph short of what it needs, and in one just large
enough, with all the memory above filled, each program changes nothing there
beyond what DOSBox's own start writes: what changes above the block of a
program that moves its stack into the PSP at once and ends."""

from e2e import expect, expect_equal, main, test_table

import dosbox

RUN_TIMEOUT = 60
PROGRAMS = {"sendaro": ("SENDARO", "1,4,NEWS.TXT"), "kalvoren": ("KALVOREN", "CALLER.LOG +01:00")}


def run_program(context, program, batch_lines, files=None):
    """Runs the batch lines, in which {program} stands for the program and its
    tail; returns what they wrote to OUT.TXT."""
    return run_batch(context, program, batch_lines, files).get("OUT.TXT", b"")


def run_batch(context, program, batch_lines, files=None):
    """Runs the batch lines as run_program does; returns every file left on drive C:."""
    name, tail = program
    # Without upper memory, LOADFIX leaves the program only what it did not take.
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name), upper_memory=False)
    box.put(name + ".COM", context.program(name))
    for file_name, content in (files or {}).items():
        box.put(file_name, content)
    result = box.run([line.format(program=f"{name}.COM {tail}") for line in batch_lines], RUN_TIMEOUT)
    expect(not result.timed_out, "DOSBox did not end in time")
    return result.files


# the program, the DOS that VER SET gives it, what it writes to OUT.TXT
REFUSAL_CASES = {
    "sendaro_on_2_00": (PROGRAMS["sendaro"], "2 0", b"Requires DOS 2.10 or later\r\n"),
    "kalvoren_on_1_10": (PROGRAMS["kalvoren"], "1 10", b"Requires DOS 2.00 or later\r\n"),
}


@test_table("startup.refuses_an_older_dos", REFUSAL_CASES)
def refuses_old_dos(context, case):
    program, version, message = case
    out = run_program(context, program, [f"VER SET {version}", "{program} > OUT.TXT"])
    expect_equal(out, message, "what the program wrote")


# the program, its oldest DOS, the helper and its arguments that run it (None:
# the batch runs it), the files it reads, what lands in OUT.TXT: SENDARO shows
# the file (port 7 is none), KALVOREN sets the clock under CLKSHIM, which
# reports the time set and the exit status.
OLDEST_DOS_CASES = {
    "sendaro_on_2_10": (("SENDARO", "7,4,NEWS.TXT"), "2 10", None, {"NEWS.TXT": "First\r\nSecond\r\n"},
                        b"First\r\nSecond\r\n"),
    "kalvoren_on_2_00": (PROGRAMS["kalvoren"], "2 0", ("CLKSHIM", "07:08:09"), {"CALLER.LOG": "00 / (12:34:56)\r\n"},
                         b"set 13:34:56.00\r\nexit 0\r\n"),
}


@test_table("startup.runs_on_its_oldest_dos", OLDEST_DOS_CASES)
def runs_on_oldest_dos(context, case):
    program, version, runner, files, expected = case
    command = "{program} > OUT.TXT"
    if runner:
        helper, arguments = runner
        files = {**files, helper + ".COM": context.program(helper)}
        command = f"{helper} {arguments} {command}"
    out = run_program(context, program, [f"VER SET {version}", command], files)
    expect_equal(out, expected, "what the run wrote")


@test_table("startup.refuses_too_little_memory", PROGRAMS)
def refuses_little_memory(context, program):
    # About 12 KB are left of the conventional memory.
    out = run_program(context, program, ["LOADFIX -620 {program} > OUT.TXT"])
    expect_equal(out, b"620 kb allocated.\r\nNot enough memory\r\n620 kb freed.\r\n",
                 "what the program wrote between LOADFIX's lines")


# LOADFIX hands its tail on twice over. That leaves SENDARO's usage display
# (a tail of blanks) and KALVOREN, which ignores a third word.
@test_table("startup.runs_in_a_block_smaller_than_a_segment.sendaro", {"usage_display": None})
def sendaro_in_small_block(context, _):
    # About 62 KB are left: enough for SENDARO, less than a segment.
    out = run_program(context, ("SENDARO", ""), ["LOADFIX -570 {program} > OUT.TXT"])
    expect(out.endswith(b"\r\n\r\nSyntax error. Usage: SENDARO port,irq,filename\r\n570 kb freed.\r\n"),
           f"the usage display between LOADFIX's lines: {out!r}")


@test_table("startup.runs_in_a_block_smaller_than_a_segment.kalvoren", {"report": None})
def kalvoren_in_small_block(context, _):
    out = run_program(context, PROGRAMS["kalvoren"], ["LOADFIX -610 {program}", "SCRDUMP > OUT.TXT"],
                      {"CALLER.LOG": "00 / (12:34:56)\r\n", "SCRDUMP.COM": context.program("SCRDUMP")})
    lines = out.split(b"\r\n")
    expect_equal(lines[:2], [b"Kalvoren v1.0", b""], "the report's first lines on the screen")
    expect(lines[2].startswith(b"Old time = ") and lines[3].startswith(b"New time = "),
           f"the old and the new time: {lines[2:4]!r}")


# Ends with its stack in its program segment prefix: mov sp, 100h; int 20h.
STILL_PROGRAM = bytes([0xBC, 0x00, 0x01, 0xCD, 0x20])
# the program and its tail, the files it reads, the paragraphs more than it
# needs that it gets (-1: one short), and how its run shows: what it writes to
# OUT.TXT ahead of MEMFENCE's lines, or the screen (SCREEN.TXT) it leaves
NEWS = {"NEWS.TXT": "First\r\nSecond\r\n"}
LOG = {"CALLER.LOG": "00 / (12:34:56)\r\n"}
FENCED_CASES = {
    "sendaro_one_paragraph_short": (PROGRAMS["sendaro"], NEWS, -1, "OUT.TXT", b"Not enough memory\r\nexit 0\r\n"),
    "sendaro_just_enough": (("SENDARO", "7,4,NEWS.TXT"), NEWS, 0, "OUT.TXT", b"First\r\nSecond\r\nexit 0\r\n"),
    "kalvoren_one_paragraph_short": (PROGRAMS["kalvoren"], LOG, -1, "OUT.TXT", b"Not enough memory\r\nexit 0\r\n"),
    "kalvoren_just_enough": (PROGRAMS["kalvoren"], LOG, 0, "SCREEN.TXT", b"Kalvoren v1.0\r\n\r\nOld time = "),
}


def paragraphs_needed(context, name):
    """__paragraphs_needed from the program's symbol listing."""
    for line in (context.dos_dir / f"{name}.sym").read_text().splitlines():
        value, _, symbol = line.split(maxsplit=2)
        if symbol == "__paragraphs_needed":
            return int(value, 16)
    raise AssertionError(f"no __paragraphs_needed in {name}.sym")


def changes_above(out):
    """MEMFENCE's lines on what changed above the block, after the exit status."""
    lines = out.split(b"\r\n")
    expect(b"exit 0" in lines, f"MEMFENCE ran the program to its end: {out!r}")
    return lines[lines.index(b"exit 0") + 1:]


@test_table("startup.writes_nothing_above_its_block", FENCED_CASES)
def writes_nothing_above_block(context, case):
    program, files, extra, shown_in, shown = case
    paragraphs = paragraphs_needed(context, program[0]) + extra
    batch = [f"MEMFENCE {paragraphs} STILL.COM > STILL.TXT", f"MEMFENCE {paragraphs} {{program}} > OUT.TXT",
             "SCRDUMP > SCREEN.TXT"]
    left = run_batch(context, program, batch, {**files, "STILL.COM": STILL_PROGRAM, **{
        helper + ".COM": context.program(helper) for helper in ("MEMFENCE", "SCRDUMP")}})
    baseline = changes_above(left.get("STILL.TXT", b""))
    expect(baseline[0].startswith(b"changed 0FFF"), f"DOSBox's own start writes below PSP:10000h: {baseline!r}")
    expect(left.get(shown_in, b"").startswith(shown), f"{shown_in}: {left.get(shown_in)!r}")
    expect_equal(changes_above(left.get("OUT.TXT", b"")), baseline,
                 "what changed above the block, beside what DOSBox writes")


if __name__ == "__main__":
    raise SystemExit(main())

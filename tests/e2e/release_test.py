"""The release package, and both programs run from it in DOSBox.

dist/pack.py's ZIP must hold the programs as built, their manuals and
FILE_ID.DIZ in the form DOS and a board's file list take them, and each
manual must name every message of its program. Unpacked, SENDARO relays a
file to a caller on line and, given its standard input from NUL as an
unattended board runs it, lets the batch file go on past its error report;
KALVOREN sets the clock from a caller log as clock_test has it do.
"""

import re
import sys
import zipfile
from pathlib import Path

# First: it puts tools/ on the module path for the caller.
from e2e import Context, expect, expect_equal, main, test, test_table

import clock_test
import dosbox
import relay_test

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "dist"))
import pack

PROGRAMS = ("SENDARO", "KALVOREN")
MANUALS = {"SENDARO": "SENDARO.DOC", "KALVOREN": "KALVOREN.DOC"}
CONTENTS = ["FILE_ID.DIZ", "SENDARO.COM", "SENDARO.DOC", "KALVOREN.COM", "KALVOREN.DOC"]
MANUAL_COLUMNS = 80
DIZ_LINES, DIZ_COLUMNS = 10, 45
RUN_TIMEOUT = 60

# What each manual must name besides its program's failure messages, which
# come from the source: the start-up refusals and the program's own displays.
SHOWN = {
    "SENDARO": ("relay/failure.cpp",
                ["Requires a 386 or later", "Requires DOS 2.10 or later", "Not enough memory",
                 "Syntax error. Usage: SENDARO port,irq,filename", "of module SENDAR3A at address",
                 "Hit any key to return to system"]),
    "KALVOREN": ("clock/failure.cpp",
                 ["Requires a 386 or later", "Requires DOS 2.00 or later", "Not enough memory",
                  "Invalid format!", "Kalvoren v1.0", "Old time = ", "New time = ", *clock_test.USAGE]),
}


def packed(context):
    """The ZIP, packed into a scratch folder of the test's own."""
    return pack.pack(context.dos_dir, dosbox.fresh_folder(context.work_dir, context.name + ".zip"))


def zip_files(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


class FromThePackage(Context):
    """The test's context, with SENDARO and KALVOREN taken from the unpacked ZIP."""

    def __init__(self, context):
        super().__init__(context.dos_dir, context.work_dir, context.name)
        self.unpacked = dosbox.fresh_folder(context.work_dir, context.name + ".unpacked")
        with zipfile.ZipFile(packed(context)) as archive:
            archive.extractall(self.unpacked)

    def program(self, name):
        return self.unpacked / f"{name}.COM" if name in PROGRAMS else super().program(name)


def dos_lines(name, text, columns):
    """The lines of a text shipped for DOS: CR LF ends, printable ASCII or code page 437."""
    expect(text.endswith(b"\r\n"), f"{name} ends with CR LF")
    lines = text[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        expect(all(byte >= 32 and byte != 127 for byte in line),
               f"{name} line {number}: only CR LF line ends and printable characters: {line!r}")
        expect(len(line) <= columns, f"{name} line {number}: {len(line)} columns, more than {columns}")
    return lines


def failure_messages(source):
    """The messages of a program's failure table: its string literals."""
    code = re.sub(r"//.*|^#.*", "", (ROOT / source).read_text(), flags=re.MULTILINE)
    return [text for text in re.findall(r'"([^"]*)"', code) if re.search("[A-Za-z]", text)]


@test("release.package")
def package(context):
    files = zip_files(packed(context))
    expect_equal(list(files), CONTENTS, "the files in the ZIP, 8.3 names in upper case, no folders")
    for program in PROGRAMS:
        expect(files[f"{program}.COM"] == context.program(program).read_bytes(),
               f"{program}.COM in the ZIP is the one built")
    diz = dos_lines("FILE_ID.DIZ", files["FILE_ID.DIZ"], DIZ_COLUMNS)
    expect(len(diz) <= DIZ_LINES, f"FILE_ID.DIZ has {len(diz)} lines, more than {DIZ_LINES}")
    for program, (source, shown) in SHOWN.items():
        manual = b"\r\n".join(dos_lines(MANUALS[program], files[MANUALS[program]], MANUAL_COLUMNS))
        messages = failure_messages(source)
        expect(messages, f"failure messages in {source}")
        for message in messages + shown:
            expect(message.encode() in manual, f"{MANUALS[program]} names {message!r}")


@test("release.sendaro_from_the_package")
def sendaro_from_the_package(context):
    # After the relay the same host runs it on a missing file with standard
    # input from NUL and its console on the screen: the report must not wait
    # for a key, or DOSBox would not end, and the batch file must go on.
    result, call = relay_test.relay_session(
        FromThePackage(context), {"NEWS.TXT": relay_test.NEWS}, f"{relay_test.COM},3,NEWS.TXT",
        after_relay=[f"SENDARO {relay_test.COM},3,NOFILE.TXT<NUL",
                     "ECHO went on> WENT_ON.TXT", "SCRDUMP > SCREEN.TXT"])
    expect_equal(call.data, relay_test.on_line(relay_test.NEWS_LINES) + relay_test.HOST_LINE,
                 "what the caller received")
    expect_equal(result.files["OUT.TXT"], relay_test.console(relay_test.NEWS_LINES),
                 "what the console showed")
    expect_equal(result.files.get("WENT_ON.TXT"), b"went on\r\n", "the batch file after the report")
    rows = result.files["SCREEN.TXT"].split(b"\r\n")
    expect(relay_test.report_pattern(b"File not found", 5).fullmatch(b"\r\n".join(rows[:2]) + b"\r\n"),
           f"the report on the screen, got {rows[:3]!r}")
    expect(not any(rows[2:]), f"nothing on the screen below the report: {rows[2:4]!r}")


def nightly_event(manual):
    """The batch file of KALVOREN's manual for a nightly event, as printed there."""
    lines = manual.decode("latin-1").split("\r\n")
    first = lines.index("    @ECHO OFF")
    batch = lines[first:lines.index("", first)]
    return [line.removeprefix("    ") for line in batch]


# Whether C:\BBS holds the caller log, and what EVENT.LOG holds after the
# manual's batch file has run (None: there is none).
NIGHTLY_EVENT_CASES = {
    "clock_set": (True, None),
    "log_missing": (False, b"The clock was not set.\r\n"),
}


@test_table("release.kalvoren_manuals_nightly_event", NIGHTLY_EVENT_CASES)
def kalvoren_manuals_nightly_event(context, case):
    log_there, event_log = case
    manual = zip_files(packed(context))["KALVOREN.DOC"]
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name))
    box.put("KALVOREN.COM", context.program("KALVOREN"))
    bbs = box.drive_c / "BBS"
    bbs.mkdir()
    if log_there:
        (bbs / "CALLER.LOG").write_bytes(b"00 / (12:34:56)\r\n")
    result = box.run(nightly_event(manual), RUN_TIMEOUT)
    expect(not result.timed_out, "DOSBox did not end in time")
    written = (bbs / "EVENT.LOG").read_bytes() if (bbs / "EVENT.LOG").exists() else None
    expect_equal(written, event_log, "C:\\BBS\\EVENT.LOG after the batch file")


@test("release.kalvoren_from_the_package")
def kalvoren_from_the_package(context):
    clock_test.sets_the_time(FromThePackage(context), clock_test.SET_CASES["forwards"])


if __name__ == "__main__":
    raise SystemExit(main())

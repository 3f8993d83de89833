"""KALVOREN.COM in DOSBox, under CLKSHIM.

DOSBox's DOS takes a new time of day but keeps its clock, so each test runs
KALVOREN as the child of CLKSHIM, whose clock starts at START and keeps what
is set; CLKSHIM's report (CLOCK.TXT) says which times were set and the exit
status. SCRCELLS then dumps the screen's characters and attributes.
"""

from datetime import datetime, timedelta

from e2e import expect, expect_equal, main, test, test_table

import dosbox

START = "07:08:09"
RUN_TIMEOUT = 60
COLUMNS, ROWS = 80, 25
BLUE_ON_BLACK, BRIGHT_WHITE_ON_BLACK = 0x01, 0x0F
USAGE = ["",
         "Kalvoren C:\\Quibrex\\Caller.log     -01:00",
         "                  ^                   ^",
         "Kalvoren      Input File       Time Difference (-/+)"]


def clock_run(context, tail, log=None, machine="svga_s3"):
    """Runs KALVOREN with the tail; returns CLKSHIM's report and the screen rows."""
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name), machine=machine)
    for program in ("CLKSHIM", "KALVOREN", "SCRCELLS"):
        box.put(program + ".COM", context.program(program))
    if log is not None:
        box.put("CALLER.LOG", log)
    result = box.run([f"CLKSHIM {START} KALVOREN.COM {tail} > CLOCK.TXT",
                      "SCRCELLS > CELLS.BIN"], RUN_TIMEOUT)
    expect(not result.timed_out, "DOSBox did not end in time")
    cells = result.files.get("CELLS.BIN", b"")
    expect_equal(len(cells), COLUMNS * ROWS * 2, "size of the screen dump")
    rows = [cells[r * COLUMNS * 2:(r + 1) * COLUMNS * 2] for r in range(ROWS)]
    return result.files.get("CLOCK.TXT", b"").decode("latin-1").splitlines(), rows


def expect_screen(rows, lines, attribute):
    """These lines from the top left, blanks below, every cell in the attribute."""
    for number, row in enumerate(rows):
        text = row[0::2].decode("latin-1")
        expected = lines[number] if number < len(lines) else ""
        expect_equal(text.rstrip(" "), expected, f"screen row {number}")
        expect(set(row[1::2]) == {attribute},
               f"screen row {number}: attributes {sorted(set(row[1::2]))}, not {attribute:#04x}")


def times_from(text, seconds):
    """The time text and those up to `seconds` later: the clock runs on."""
    start = datetime.strptime(text, "%H:%M:%S")
    return [(start + timedelta(seconds=s)).strftime("%H:%M:%S") for s in range(seconds + 1)]


def expect_line_with_time(rows, number, label, times):
    text = rows[number][0::2].decode("latin-1").rstrip(" ")
    expect(text in [label + t for t in times], f"screen row {number}: {text!r}, not {label}{times[0]}")


# log time, difference, the time set (with the shim clock's seconds for hh:mm)
SET_CASES = {
    "forwards": ("(12:34:56)", "+01:00", ["13:34:56"]),
    "backwards_past_midnight": ("(00:30:00)", "01:00", ["23:30:00"]),
    "hours_and_minutes_take_the_clock_seconds": ("(12:34)", "-00:30", times_from("12:04:09", 2)),
}


@test_table("clock.sets_the_time", SET_CASES)
def sets_the_time(context, case):
    log_time, difference, set_times = case
    report, rows = clock_run(context, f"CALLER.LOG {difference}",
                             f"Quibrex caller log\r\n00 / Line 1 {log_time} on\r\nbye\r\n")
    expect_equal(len(report), 2, f"CLKSHIM's report {report}")
    expect(report[0][len("set "):-len(".00")] in set_times, f"time set: {report[0]!r}")
    expect_equal(report[1], "exit 0", "exit status")
    expect_screen(rows[:2], ["Kalvoren v1.0", ""], BRIGHT_WHITE_ON_BLACK)
    expect_line_with_time(rows, 2, "Old time = ", times_from(START, 2))
    expect_line_with_time(rows, 3, "New time = ", times_from(report[0][4:12], 1))
    expect_screen(rows[4:], [], BRIGHT_WHITE_ON_BLACK)


# tail, log, screen lines, attribute, CLKSHIM's report
UNSET_CASES = {
    "usage_display": ("", None, USAGE, BLUE_ON_BLACK, ["exit 0"]),
    "invalid_format": ("CALLER.LOG +01:00", "00 / (12:34:5)\r\n", ["Invalid format!"],
                       BRIGHT_WHITE_ON_BLACK, ["exit 0"]),
    "missing_log": ("NOLOG.TXT +01:00", None, ["File not found - NOLOG.TXT"], BLUE_ON_BLACK,
                    ["exit 1"]),
    # A device never ends here (NUL) or waits for the keyboard (CON).
    "device_as_log": ("NUL +01:00", None, ["Access denied - NUL"], BLUE_ON_BLACK, ["exit 1"]),
}


@test_table("clock.leaves_the_time", UNSET_CASES)
def leaves_the_time(context, case):
    tail, log, lines, attribute, expected_report = case
    report, rows = clock_run(context, tail, log)
    expect_equal(report, expected_report, "CLKSHIM's report")
    expect_screen(rows, lines, attribute)


@test("clock.usage_display_on_a_monochrome_adapter")
def usage_on_monochrome(context):
    report, rows = clock_run(context, "", machine="hercules")
    expect_equal(report, ["exit 0"], "CLKSHIM's report")
    expect_screen(rows, USAGE, BLUE_ON_BLACK)


if __name__ == "__main__":
    raise SystemExit(main())

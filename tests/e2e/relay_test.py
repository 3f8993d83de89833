"""SENDARO.COM in DOSBox, with a caller on line through the virtual modem.

Each test plays the host around the relay: ANSWER takes the call and sets the
line (115200 bps, 8N1), SENDARO relays the file with its console output
redirected to OUT.TXT, and HOSTSAY then sends the host's next text, which the
caller waits for before hanging up: proof that the line stayed up. PORTSTAT,
run before and after SENDARO, shows that SENDARO gave the port back as it found
it (modem control, interrupt enable, 8259 mask, interrupt vector).
"""

import re

# First: it puts tools/ on the module path for the caller.
from e2e import expect, expect_equal, main, test, test_table

import dosbox
from caller import LINE_RATE

COM = 2
HOST_TEXT = b"HOSTCARRIESON"
HOST_LINE = HOST_TEXT + b"\r\n"
RUN_TIMEOUT = 90
NEWS = b"Welcome to the board.\r\n\r\nNew files this week: 12\r\n"
NEWS_LINES = [b"Welcome to the board.", b"", b"New files this week: 12"]


def on_line(lines):
    """What the caller receives for these file lines: a line break first."""
    return b"\r\n" + console(lines)


def console(lines):
    """What the redirected console output holds for these lines."""
    return b"".join(line + b"\r\n" for line in lines)


def numbered_lines(count):
    return [b"%04d The quick brown fox jumps over the lazy dog, line %d." % (n, n)
            for n in range(1, count + 1)]


def host_machine(context, port, files, machine="svga_s3", cycles=dosbox.DEFAULT_CYCLES):
    """A DOSBox with COM2 on the modem, the host's helpers, SENDARO and the files."""
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name),
                        dosbox.Modem(COM, port), cycles=cycles, machine=machine)
    for program in ("ANSWER", "PORTSTAT", "SENDARO", "HOSTSAY", "SCRDUMP", "HOSTDRV"):
        box.put(program + ".COM", context.program(program))
    for name, content in files.items():
        box.put(name, content)
    return box


def sendaro_run(tail, redirect=True):
    """Batch lines that run SENDARO between two looks at the port it borrows."""
    return [f"PORTSTAT {COM} > BEFORE.TXT",
            f"SENDARO {tail}" + (" > OUT.TXT" if redirect else ""),
            "IF NOT ERRORLEVEL 1 ECHO zero> STATUS.TXT",
            f"PORTSTAT {COM} > AFTER.TXT"]


def expect_answered(result):
    expect_equal(result.files.get("ANSWER.TXT"), b"on line\r\n", "the host's answer")


def expect_exit_status_zero(result):
    expect_equal(result.files.get("STATUS.TXT"), b"zero\r\n", "SENDARO's exit status")


def expect_port_given_back(result):
    expect_equal(result.files.get("AFTER.TXT"), result.files.get("BEFORE.TXT"),
                 "the port after SENDARO, against before it")


def expect_normal_end(result):
    expect(not result.timed_out, "DOSBox did not end in time")
    expect_exit_status_zero(result)
    expect_port_given_back(result)


def host_call(context, files, relay_lines, hang_up_after=None, types=None, machine="svga_s3",
              cycles=dosbox.DEFAULT_CYCLES, speed=None, timeout=RUN_TIMEOUT):
    """dosbox.call_in on the host machine: once on line the batch lines
    relay_lines run, then HOSTSAY sends the host's next text, which the
    caller waits for before hanging up (if it has not already, after
    hang_up_after bytes)."""
    return dosbox.call_in(lambda port: host_machine(context, port, files, machine, cycles), COM,
                          [*relay_lines, f"HOSTSAY {COM} {HOST_TEXT.decode()} > SAY.TXT"], timeout, speed,
                          hang_up_after=hang_up_after, marker=HOST_LINE, types=types)


def relay_call(context, files, tail, redirect=True, before_relay=(), after_relay=(), **options):
    """host_call for SENDARO with the given tail; with its console on the
    screen, the screen is then dumped to SCREEN.TXT. The host runs the batch
    lines before_relay once on line, after_relay once SENDARO has ended."""
    return host_call(context, files, [*before_relay,
                                      *sendaro_run(tail, redirect),
                                      *([] if redirect else ["SCRDUMP > SCREEN.TXT"]),
                                      *after_relay], **options)


def relay_session(context, files, tail, **options):
    """relay_call, checked: the host answered the call and SENDARO ended normally."""
    result, call = relay_call(context, files, tail, **options)
    expect_answered(result)
    expect_normal_end(result)
    return result, call


def every_byte_but_line_structure():
    """All byte values a line can hold, without "+" (the modem's escape)."""
    return bytes(b for b in range(1, 256) if b not in b"\r\n\x1a+")


LINE_CASES = {
    "empty_file": (b"", []),
    "no_final_line_end": (b"A\r\nB", [b"A", b"B"]),
    "final_line_end_adds_no_line": (b"A\r\nB\r\n", [b"A", b"B"]),
    "empty_line_inside": (b"A\r\n\r\nB\r\n", [b"A", b"", b"B"]),
    "lf_only_lines_are_one_line": (b"A\nB\nC\n", [b"A\nB\nC\n"]),
    "lf_cr_ends_no_line": (b"A\n\rB\r\n", [b"A\n\rB"]),
    "cr_alone_ends_a_line": (b"A\rB\r\n", [b"A", b"B"]),
    "cr_cr_lf_gives_an_empty_line": (b"A\r\r\nB\r\n", [b"A", b"", b"B"]),
    # As if never in the file: CR NUL LF is one line end, and a NUL at the end adds no line.
    "nul_bytes_vanish": (b"\0A\0B\r\n\0\r\nC\r\0\nD\n\0\rE\r\n\0", [b"AB", b"", b"C", b"D\n\rE"]),
    "ctrl_z_ends_the_file": (b"AB\x1aCD\r\nEF\r\n", [b"AB"]),
    "every_other_byte_value": (every_byte_but_line_structure() + b"\r\n",
                               [every_byte_but_line_structure()]),
}


@test_table("relay.line", LINE_CASES)
def relays_file_lines(context, case):
    content, lines = case
    result, call = relay_session(context, {"NEWS.TXT": content}, f"{COM},3,NEWS.TXT")
    expect_equal(call.data, on_line(lines) + HOST_LINE, "what the caller received")
    expect_equal(result.files["OUT.TXT"], console(lines), "what the console showed")


@test("relay.host_reaches_the_caller_after_the_relay")
def host_reaches_the_caller_after_the_relay(context):
    result, call = relay_session(context, {"NEWS.TXT": NEWS}, f"{COM},3,NEWS.TXT")
    expect(call.marker_seen, "the caller received the host's text after the relay")
    expect_equal(result.files.get("SAY.TXT"), b"sent\r\n", "the host still had carrier")
    expect_equal(call.data, on_line(NEWS_LINES) + HOST_LINE, "what the caller received")


@test_table("relay.console_on_the_screen", {"colour": "svga_s3", "monochrome": "hercules"})
def console_on_the_screen(context, machine):
    result, call = relay_session(context, {"NEWS.TXT": NEWS}, f"{COM},3,NEWS.TXT", redirect=False,
                                 machine=machine)
    expect_equal(call.data, on_line(NEWS_LINES) + HOST_LINE, "what the caller received")
    rows = result.files["SCREEN.TXT"].split(b"\r\n")
    expect_equal(rows[:len(NEWS_LINES)], [line.rstrip(b" ") for line in NEWS_LINES],
                 "the screen's first rows")
    expect(not any(rows[len(NEWS_LINES):]), "blank rows below the file's lines")


@test("relay.port_7_sends_nothing_and_shows_the_file")
def port_without_uart(context):
    result, call = relay_session(context, {"NEWS.TXT": NEWS}, "7,3,NEWS.TXT")
    expect_equal(call.data, HOST_LINE, "what the caller received")
    expect_equal(result.files["OUT.TXT"], console(NEWS_LINES), "what the console showed")


@test("relay.no_carrier_from_the_start_shows_the_file")
def no_carrier_from_the_start(context):
    # Nobody has called: the modem holds carrier detect low throughout.
    with dosbox.reserved_port() as port:
        result = host_machine(context, port, {"NEWS.TXT": NEWS}).run(
            sendaro_run(f"{COM},3,NEWS.TXT"), RUN_TIMEOUT)
    expect_normal_end(result)
    expect_equal(result.files["OUT.TXT"], console(NEWS_LINES), "what the console showed")


@test("relay.caller_typing_during_the_relay_is_ignored")
def caller_types_during_the_relay(context):
    # The receive handler takes what the caller types; the relay never reads it.
    lines = numbered_lines(200)
    result, call = relay_session(context, {"NEWS.TXT": console(lines)}, f"{COM},3,NEWS.TXT",
                                 types=(1000, b"hello, is anybody there?\r" * 20))
    expect_equal(call.data, on_line(lines) + HOST_LINE, "what the caller received")
    expect_equal(result.files["OUT.TXT"], console(lines), "what the console showed")


DRIVER_COUNTS = re.compile(rb"transmit-ready interrupts: (\d+)\r\nreceived bytes: (\d+)\r\n")


def driver_counts(result, name):
    """What HOSTDRV /COUNT wrote: (transmit-ready interrupts, received bytes)."""
    match = DRIVER_COUNTS.fullmatch(result.files.get(name, b""))
    expect(match, f"the host driver's counts in {name}, got {result.files.get(name)!r}")
    return tuple(int(count) for count in match.groups())


@test("relay.host_driver_gets_its_interrupts_back")
def host_driver_gets_its_interrupts_back(context):
    # The host's own driver serves the port with its transmit-ready interrupt
    # enabled. SENDARO's close writes that enable back while the holding
    # register is empty, which raises one transmit-ready interrupt: it must
    # reach the host's driver, not SENDARO's handler. What the caller types
    # during the relay is SENDARO's to drop, so the driver receives nothing.
    lines = numbered_lines(200)
    result, call = relay_session(context, {"NEWS.TXT": console(lines)}, f"{COM},3,NEWS.TXT",
                                 types=(1000, b"hello, is anybody there?\r" * 4),
                                 before_relay=[f"HOSTDRV {COM} > DRIVER.TXT",
                                               f"HOSTDRV {COM} /COUNT > COUNTS1.TXT"],
                                 after_relay=[f"HOSTDRV {COM} /COUNT > COUNTS2.TXT"])
    expect_equal(result.files.get("DRIVER.TXT"), b"installed\r\n", "the host driver's install")
    transmit_ready, received = driver_counts(result, "COUNTS1.TXT")
    expect_equal(driver_counts(result, "COUNTS2.TXT"), (transmit_ready + 1, received),
                 "the host driver's transmit-ready interrupts and received bytes after SENDARO")
    expect_equal(call.data, on_line(lines) + HOST_LINE, "what the caller received")


@test("relay.caller_hangs_up_mid_file")
def caller_hangs_up_mid_file(context):
    lines = numbered_lines(400)
    result, call = relay_session(context, {"NEWS.TXT": console(lines)}, f"{COM},3,NEWS.TXT",
                                 hang_up_after=2000)
    full = on_line(lines)
    expect(call.hung_up, "the caller hung up")
    expect(len(call.data) < len(full) and full.startswith(call.data),
           f"the caller received a beginning of the file ({len(call.data)} bytes)")
    expect_equal(result.files["OUT.TXT"], console(lines), "the console showed every line")
    expect_equal(result.files.get("SAY.TXT"), b"no carrier\r\n", "the line after the hang-up")


def report_pattern(message, step):
    return re.compile(rb"\r\n" + re.escape(message) +
                      rb" in line %d of module SENDAR3A at address [0-9A-F]{4}:[0-9A-F]{4}\r\n" % step)


REPORT_CASES = {
    "missing_file": (f"{COM},3,NOFILE.TXT", b"File not found", 5),
    # NUL never ends here, and CON would read the local keyboard.
    "device_as_file": (f"{COM},3,NUL", b"Path/File access error", 5),
    # A batch file passes "%%" on as one "%".
    "percent_as_port": ("%%,3,NEWS.TXT", b"Type mismatch", 4),
}


@test_table("relay.report", REPORT_CASES)
def error_report(context, case):
    tail, message, step = case
    result, call = relay_session(context, {"NEWS.TXT": NEWS}, tail)
    expect(report_pattern(message, step).fullmatch(result.files["OUT.TXT"]),
           f"the report for {message!r} at step {step}, got {result.files['OUT.TXT']!r}")
    expect_equal(call.data, HOST_LINE, "the caller received only the host's text")


# A line too long for one text fails the first time and again after the
# recovery, so the caller gets the lines before it twice.
LONG_LINE_CASES = {
    "joined_with_cr_lf_over_32767": (32766, b"Illegal function call"),
    "over_the_line_storage": (40000, b"Out of string space"),
}


@test_table("relay.long_line", LONG_LINE_CASES)
def long_line(context, case):
    length, message = case
    content = b"FIRST\r\n" + b"L" * length + b"\r\nLAST\r\n"
    result, call = relay_session(context, {"LONG.TXT": content}, f"{COM},3,LONG.TXT")
    expect_equal(call.data, on_line([b"FIRST"]) * 2 + HOST_LINE, "what the caller received")
    out = result.files["OUT.TXT"]
    expect(out.startswith(console([b"FIRST", b"FIRST"])) and
           report_pattern(message, 6).fullmatch(out[len(console([b"FIRST", b"FIRST"])):]),
           f"the lines before, twice, then the report for {message!r} at step 6, got {out!r}")


USAGE_TAILS = {"empty": "", "no_comma_at_4": "1,4", "first_comma_at_3": "10,4,X"}


@test_table("relay.usage", USAGE_TAILS)
def usage_display(context, tail):
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name))
    box.put("SENDARO.COM", context.program("SENDARO"))
    result = box.run([f"SENDARO {tail} > OUT.TXT",
                      "IF NOT ERRORLEVEL 1 ECHO zero> STATUS.TXT"], RUN_TIMEOUT)
    lines = result.files["OUT.TXT"].split(b"\r\n")
    expect_equal(len(lines), 5, f"four lines, each with CR LF: {lines!r}")
    expect(lines[0].startswith(b"Sendaro v3.00 "), f"the first credit line: {lines[0]!r}")
    expect_equal(lines[2:], [b"", b"Syntax error. Usage: SENDARO port,irq,filename", b""],
                 "the last lines")
    expect_equal(result.files.get("STATUS.TXT"), b"zero\r\n", "SENDARO's exit status")


# DOSBox's own speed in real mode; a straightforward relay reached 0.91 of the
# line's limit at it. The floor leaves room for a busy machine.
THROUGHPUT_FLOOR = 0.85


# Where the console lines go while the speed is taken: the screen is what a
# host has; the redirected run shows what the line loses to the screen.
THROUGHPUT_CASES = {"console_on_screen": False, "console_redirected": True}


@test_table("relay.throughput_at_115200_bps", THROUGHPUT_CASES)
def throughput(context, redirect):
    lines = numbered_lines(300)
    result, call = relay_session(context, {"BIG.TXT": console(lines)}, f"{COM},3,BIG.TXT",
                                 redirect=redirect)
    expected = on_line(lines)
    expect_equal(call.data, expected + HOST_LINE, "what the caller received")
    rate = call.rate(until=len(expected))
    fraction = rate / LINE_RATE
    print(f"throughput: {len(expected)} bytes at {rate:.0f} bytes/s, {fraction:.3f} of "
          f"{LINE_RATE} (115200 bps 8N1), cycles={dosbox.DEFAULT_CYCLES}, "
          f"console {'redirected' if redirect else 'on the screen'}")
    expect(fraction >= THROUGHPUT_FLOOR, f"at least {THROUGHPUT_FLOOR} of the line's rate")


if __name__ == "__main__":
    raise SystemExit(main())

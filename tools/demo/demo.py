#!/usr/bin/env python3
"""The demonstration that scripts/demo runs, once the .COM files are built.

The relay: DOSBox plays the host with a caller on line at COM2 (a loopback
caller dialled in through the virtual modem). The host answers, runs
SENDARO 2,3,NEWS.TXT, reads back the text screen and then greets the caller
again. The demo prints what the caller received and what the console showed.

The clock: KALVOREN CALLER.LOG +01:00 runs on a sample caller log under
CLKSHIM, which stands in for a DOS clock that keeps what is set (DOSBox's
does not); the demo prints the screen it leaves and the time it set.
"""

import argparse
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path[:0] = [str(here.parent), str(here.parents[1] / "tests" / "e2e")]

import dosbox  # noqa: E402

COM = 2
HOST_TEXT = "Back at the main menu of The Lantern Room"


def dos_text(path):
    """A text file of the source tree with DOS line ends."""
    return path.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def show(title, text):
    print(f"\n=== {title} ===")
    for line in text.splitlines():
        print(f"| {line}")


def screen_text(dump):
    """The screen dump as text, without the blank rows below the last shown one."""
    return dump.decode("cp437").rstrip("\r\n")


def relay_demo(dos_dir, work_dir):
    host_line = (HOST_TEXT + "\r\n").encode()

    def host(port):
        box = dosbox.DosBox(dosbox.fresh_folder(work_dir, "relay"), dosbox.Modem(COM, port))
        for program in ("ANSWER", "SENDARO", "SCRDUMP", "HOSTSAY"):
            box.put(program + ".COM", dos_dir / f"{program}.COM")
        box.put("NEWS.TXT", dos_text(here / "NEWS.TXT"))
        print(f"relay: DOSBox answers a caller on COM2 (loopback port {port}), "
              "then runs SENDARO 2,3,NEWS.TXT")
        return box

    result, call = dosbox.call_in(host, COM, [f"SENDARO {COM},3,NEWS.TXT",
                                              "SCRDUMP > SCREEN.TXT",
                                              f"HOSTSAY {COM} {HOST_TEXT} > SAY.TXT"], 90, marker=host_line)
    if "SCREEN.TXT" not in result.files:
        print(f"relay: the host did not get a caller on line: {result.files.get('ANSWER.TXT')!r}; "
              f"see {result.folder}")
        return False
    relayed, _, after = call.data.partition(host_line)
    show(f"What the caller received from SENDARO ({len(relayed)} bytes)", relayed.decode("cp437"))
    show("What the caller received from the host after SENDARO ended", (host_line + after).decode("cp437"))
    show("What the local console showed", screen_text(result.files["SCREEN.TXT"]))
    return call.marker_seen


CLOCK_START = "07:08:09"
CLOCK_TAIL = "CALLER.LOG +01:00"


def clock_demo(dos_dir, work_dir):
    box = dosbox.DosBox(dosbox.fresh_folder(work_dir, "clock"))
    for program in ("CLKSHIM", "KALVOREN", "SCRDUMP"):
        box.put(program + ".COM", dos_dir / f"{program}.COM")
    log = dos_text(here / "CALLER.LOG")
    box.put("CALLER.LOG", log)
    print(f"\nclock: the machine's clock reads {CLOCK_START}; DOSBox runs KALVOREN {CLOCK_TAIL}")
    result = box.run([f"CLKSHIM {CLOCK_START} KALVOREN.COM {CLOCK_TAIL} > CLOCK.TXT",
                      "SCRDUMP > SCREEN.TXT"], 60)
    if "SCREEN.TXT" not in result.files:
        print(f"clock: KALVOREN did not run; see {result.folder}")
        return False
    show("The caller log", log.decode("cp437"))
    show("What KALVOREN left on the screen", screen_text(result.files["SCREEN.TXT"]))
    report = result.files.get("CLOCK.TXT", b"").decode("cp437")
    show("What the clock was set to", report)
    return report.startswith("set ")


DEMOS = [relay_demo, clock_demo]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dos", type=Path, required=True, help="folder of the .COM files")
    parser.add_argument("--work", type=Path, required=True, help="folder for the DOSBox runs")
    arguments = parser.parse_args()
    succeeded = [demo(arguments.dos, arguments.work) for demo in DEMOS]
    return 0 if all(succeeded) else 1


if __name__ == "__main__":
    sys.exit(main())

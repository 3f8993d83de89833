"""Runs DOS programs in a headless DOSBox 0.74 and hands back what they left.

Each run gets a fresh folder of its own: the folder DOS sees as drive C:, a
HOME for DOSBox (it writes its default config there on a first run, and
parallel runs must not race on it) and the config file. A run may put one
COM port on a virtual modem listening on a loopback TCP port, through which a
caller (tools/caller.py) dials in: call_in plays a host that answers it.
"""

import contextlib
import fcntl
import os
import random
import shutil
import signal
import socket
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

# The importing script has put tools/ on the module path.
from caller import Caller

# DOSBox's own default in real mode; the relay's speed figures are taken at it.
DEFAULT_CYCLES = "fixed 3000"

# What ANSWER leaves when no call rang within its wait.
NO_RING = b"no RING\r\n"
# How long the caller may take to finish once DOSBox has ended.
CALLER_GRACE = 10

# Ports below Linux's ephemeral range, so that no outgoing connection (such as
# another test's caller) can be holding the one a modem is to listen on.
_PORT_RANGE = (20000, 32000)
_PORT_LOCKS = Path(tempfile.gettempdir()) / "dosbox-e2e-ports"


@contextlib.contextmanager
def reserved_port():
    """A free TCP port, held for this process by a lock file while in use.

    The lock keeps two test runs on one machine from being handed the same
    port between the check that it is free and DOSBox's own listen.
    """
    _PORT_LOCKS.mkdir(exist_ok=True)
    for _ in range(200):
        port = random.randrange(*_PORT_RANGE)
        with open(_PORT_LOCKS / f"{port}.lock", "w") as lock:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                continue
            if _can_listen(port):
                yield port
                return
    raise RuntimeError("no free TCP port found")


def _can_listen(port):
    # Without SO_REUSEADDR, so that a port still in TIME_WAIT from an earlier
    # run counts as taken, as it may for DOSBox's own listen.
    with socket.socket() as probe:
        try:
            probe.bind(("", port))
        except OSError:
            return False
    return True


@dataclass
class Modem:
    """A COM port (1 to 4) on DOSBox's virtual modem, listening on a TCP port."""
    com: int
    tcp_port: int

    def config_lines(self):
        lines = [f"serial{n}=disabled" for n in range(1, 5) if n != self.com]
        lines.append(f"serial{self.com}=modem listenport:{self.tcp_port}")
        return lines


@dataclass
class Result:
    folder: Path            # the folder that was drive C:
    files: dict             # upper-case DOS name -> bytes, for every file left there
    timed_out: bool


def fresh_folder(base, name):
    """An empty folder base/name, whatever an earlier run left there."""
    folder = Path(base) / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


class DosBox:
    """One DOSBox run in its own folder: put files in, start, wait, read back."""

    def __init__(self, folder, modem=None, cycles=DEFAULT_CYCLES, upper_memory=True, machine="svga_s3"):
        # DOSBox runs in this folder and mounts drive C: from its config, so a
        # relative path there would be taken from the folder once more.
        self.folder = Path(folder).resolve()
        self.drive_c = self.folder / "c"
        self.home = self.folder / "home"
        self.drive_c.mkdir(parents=True, exist_ok=True)
        self.home.mkdir(exist_ok=True)
        self.modem = modem
        self.cycles = cycles
        self.upper_memory = upper_memory
        self.machine = machine  # the video adapter: "hercules" for a monochrome one
        self._process = None

    def put(self, name, content):
        """Places a file on drive C: (bytes, text, or a Path to copy)."""
        target = self.drive_c / name.upper()
        if isinstance(content, Path):
            shutil.copyfile(content, target)
        elif isinstance(content, str):
            target.write_bytes(content.encode("latin-1"))
        else:
            target.write_bytes(content)

    def start(self, batch_lines):
        """Starts DOSBox on a batch file made of batch_lines (joined with CR LF)."""
        self.put("TEST.BAT", "".join(line + "\r\n" for line in ["@echo off", *batch_lines]))
        config = self.folder / "dosbox.conf"
        config.write_text(self._config())
        environment = dict(os.environ, HOME=str(self.home),
                           SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self._log = open(self.folder / "dosbox.log", "w")
        self._process = subprocess.Popen(
            ["dosbox", "-noconsole", "-conf", str(config)],
            cwd=self.folder, env=environment, stdin=subprocess.DEVNULL,
            stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)

    def wait(self, timeout):
        """Waits for DOSBox to end (killing it after timeout seconds) and reads back drive C:."""
        timed_out = False
        try:
            self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
        self._log.close()
        files = {path.name.upper(): path.read_bytes()
                 for path in self.drive_c.iterdir() if path.is_file()}
        return Result(self.folder, files, timed_out)

    def run(self, batch_lines, timeout):
        self.start(batch_lines)
        return self.wait(timeout)

    def _config(self):
        # Without the speaker and serial lines DOSBox 0.74 was seen to hang here.
        serial = self.modem.config_lines() if self.modem else [
            f"serial{n}=disabled" for n in range(1, 5)]
        # CALL makes the batch file return, so that exit is reached.
        return "\n".join([
            "[sdl]",
            "[dosbox]", f"machine={self.machine}",
            "[cpu]", f"cycles={self.cycles}",
            "[mixer]", "nosound=true",
            "[speaker]", "pcspeaker=false",
            "[serial]", *serial,
            "[dos]", f"umb={'true' if self.upper_memory else 'false'}",
            "[autoexec]",
            f'mount c "{self.drive_c}"',
            "c:",
            "call TEST.BAT",
            "exit",
            ""])


def call_in(make_box, com, host_lines, timeout, speed=None, **caller_options):
    """Plays a host with a caller dialling in: the DOSBox that make_box(port)
    gives (COM port com on the modem at that TCP port) runs ANSWER, which
    takes the call and sets the line (at the speed, 115200 bps unless told)
    and leaves its answer in ANSWER.TXT; once on line the batch lines
    host_lines run. DOSBox and the caller (made with caller_options) get
    timeout seconds each. Hands back DOSBox's Result and the caller's Call,
    unchecked.

    A call that the host never heard ring is made once more, and the output
    says so: DOSBox's modem drops a call that comes while DTR is still low,
    as it may when many DOSBoxes start at once, and then nothing after
    ANSWER ran at all."""
    batch_lines = ["CLS",
                   f"ANSWER {com}{'' if speed is None else f' {speed}'} > ANSWER.TXT",
                   "IF ERRORLEVEL 1 GOTO END",
                   *host_lines,
                   ":END"]
    result, call = _one_call(make_box, batch_lines, timeout, caller_options)
    if result.files.get("ANSWER.TXT") == NO_RING:
        print(f"redial: the host heard no RING in {result.folder}; the caller dials once more", flush=True)
        result, call = _one_call(make_box, batch_lines, timeout, caller_options)
    return result, call


def _one_call(make_box, batch_lines, timeout, caller_options):
    with reserved_port() as port:
        box = make_box(port)
        box.start(batch_lines)
        caller = Caller(port, call_timeout=timeout, **caller_options).start()
        result = box.wait(timeout)
        return result, caller.join(CALLER_GRACE)

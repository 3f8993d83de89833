#!/usr/bin/env python3
"""A caller dialling in to DOSBox's virtual modem over loopback TCP.

It connects to 127.0.0.1:PORT, retrying while refused (the modem takes no call
while the DOS side holds DTR low), then receives everything with timestamps.
It hangs up when asked to after a number of bytes, when the marker text has
arrived (the text the host sends once the relay has ended: proof that the line
stayed up), or when the other side closes the connection.

Used as a module by the end-to-end tests and from the command line by the demo.
"""

import argparse
import socket
import sys
import threading
import time
from dataclasses import dataclass, field

# 115200 bps with 8 data bits, no parity, 1 stop bit: ten bit times a character.
LINE_RATE = 115200 // 10


@dataclass
class Call:
    chunks: list = field(default_factory=list)   # (seconds since connect, bytes)
    connected: bool = False
    hung_up: bool = False        # by this caller, after the byte count or the marker
    marker_seen: bool = False

    @property
    def data(self):
        return b"".join(chunk for _, chunk in self.chunks)

    def rate(self, until=None):
        """Bytes a second from the first chunk to the one that completes
        `until` bytes (all of them when not given).

        The first chunk's bytes arrived at its timestamp, so only the bytes
        after it count against the time that passed.
        """
        chunks = self.chunks
        if until is not None:
            received = 0
            for count, (_, chunk) in enumerate(chunks, 1):
                received += len(chunk)
                if received >= until:
                    chunks = chunks[:count]
                    break
        if len(chunks) < 2:
            return 0.0
        first_time, _ = chunks[0]
        elapsed = chunks[-1][0] - first_time
        later_bytes = sum(len(chunk) for _, chunk in chunks[1:])
        return later_bytes / elapsed if elapsed > 0 else 0.0

    def summary(self):
        rate = self.rate()
        return (f"received {len(self.data)} bytes, {rate:.0f} bytes/s, "
                f"{rate / LINE_RATE:.2f} of 115200 bps 8N1")


class Caller:
    def __init__(self, port, hang_up_after=None, marker=None, dial_timeout=30.0, call_timeout=60.0,
                 types=None):
        """types: (after, text): once `after` bytes have come, the caller types the text."""
        self.port = port
        self.hang_up_after = hang_up_after
        self.marker = marker
        self.types = types
        self.dial_timeout = dial_timeout
        self.call_timeout = call_timeout
        self.call = Call()
        self._recent = b""   # the last bytes received, as many as the marker can reach back
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def join(self, timeout=None):
        self._thread.join(timeout)
        return self.call

    def _run(self):
        connection = self._dial()
        if connection is None:
            return
        with connection:
            self.call.connected = True
            self._receive(connection)

    def _dial(self):
        deadline = time.monotonic() + self.dial_timeout
        while time.monotonic() < deadline:
            try:
                return socket.create_connection(("127.0.0.1", self.port), timeout=1.0)
            except (ConnectionRefusedError, socket.timeout):
                time.sleep(0.05)
        return None

    def _receive(self, connection):
        start = time.monotonic()
        connection.settimeout(0.5)
        received = 0
        while time.monotonic() - start < self.call_timeout:
            try:
                chunk = connection.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                return
            if not chunk:
                return
            self.call.chunks.append((time.monotonic() - start, chunk))
            received += len(chunk)
            if self.types and received >= self.types[0]:
                connection.sendall(self.types[1])
                self.types = None
            if self._time_to_hang_up(chunk, received):
                self.call.hung_up = True
                return

    def _time_to_hang_up(self, chunk, received):
        if self.marker is not None and self._marker_arrived(chunk):
            self.call.marker_seen = True
            return True
        return self.hang_up_after is not None and received >= self.hang_up_after

    def _marker_arrived(self, chunk):
        # Only the end of what came before can hold the start of a marker that
        # this chunk completes. Joining all that was received, for each chunk,
        # would cost a long call time that grows with the square of its length.
        window = self._recent + chunk
        self._recent = window[max(0, len(window) - len(self.marker) + 1):]
        return self.marker in window


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("port", type=int)
    parser.add_argument("--hang-up-after", type=int, metavar="BYTES")
    parser.add_argument("--marker", help="hang up once this text has arrived")
    parser.add_argument("--save", metavar="FILE", help="write what was received to FILE")
    parser.add_argument("--dial-timeout", type=float, default=30.0)
    arguments = parser.parse_args()
    marker = arguments.marker.encode("latin-1") if arguments.marker else None
    call = Caller(arguments.port, arguments.hang_up_after, marker, arguments.dial_timeout).start().join()
    if arguments.save:
        with open(arguments.save, "wb") as out:
            out.write(call.data)
    if not call.connected:
        print("caller: no answer", file=sys.stderr)
        return 1
    print(f"caller: {call.summary()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

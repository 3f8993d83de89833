"""The start-up code of a .COM program on processors older than the 386.

DOSBox emulates nothing older than a 386, so this runs the program's first
instructions on a small model of an 8086 and of a 286 in real mode: both
must print "Requires a 386 or later" and end through int 20h, while a 386
must get past the check without printing. The model knows only the few
instructions a CPU check needs; meeting any other one before the check is
decided is itself a failure, since an older processor might not have it.

    python3 old_cpu_test.py PROGRAM.COM
"""

import sys
from pathlib import Path

REFUSAL = b"Requires a 386 or later\r\n"
ZERO_FLAG, CARRY_FLAG = 0x0040, 0x0001


class Machine:
    """Registers, a 64 KB segment holding the program at 100h, and what it printed."""

    def __init__(self, image, cpu):
        self.cpu = cpu
        self.memory = bytearray(0x10000)
        self.memory[0x100:0x100 + len(image)] = image
        self.ax = self.bx = self.cx = self.dx = 0
        self.sp, self.ip, self.flags = 0xFFFE, 0x100, 0x0002
        self.printed = b""

    def fetch(self, count):
        value = int.from_bytes(self.memory[self.ip:self.ip + count], "little")
        self.ip += count
        return value

    def push(self, value):
        self.sp = (self.sp - 2) & 0xFFFF
        self.memory[self.sp:self.sp + 2] = value.to_bytes(2, "little")

    def pop(self):
        value = int.from_bytes(self.memory[self.sp:self.sp + 2], "little")
        self.sp = (self.sp + 2) & 0xFFFF
        return value

    def pushed_flags(self):
        # What each processor shows of flag bits 12 to 15.
        if self.cpu == "8086":
            return self.flags | 0xF000
        if self.cpu == "286":
            return self.flags & 0x0FFF
        return self.flags & 0x7FFF

    def set_result(self, result, carry=False):
        self.flags &= ~(ZERO_FLAG | CARRY_FLAG)
        if result & 0xFFFF == 0:
            self.flags |= ZERO_FLAG
        if carry:
            self.flags |= CARRY_FLAG

    def jump_if(self, condition):
        offset = self.fetch(1)
        if condition:
            self.ip = (self.ip + offset - (0x100 if offset & 0x80 else 0)) & 0xFFFF

    def dos(self, service):
        if service == 0x20:
            return "ended"
        if service == 0x21 and self.ax >> 8 == 0x09:
            end = self.memory.index(b"$", self.dx)
            self.printed += bytes(self.memory[self.dx:end])
            return None
        raise AssertionError(f"int {service:02X}h with AX={self.ax:04X} at {self.ip - 2:04X}")

    def step(self):
        """Runs one instruction; says "ended" at int 20h, "past" at the first one beyond the model."""
        opcode = self.fetch(1)
        simple = {
            0xFC: lambda: None,                                  # cld
            0xFA: lambda: None, 0xFB: lambda: None,              # cli, sti
            0x9C: lambda: self.push(self.pushed_flags()),        # pushf
            0x9D: lambda: setattr(self, "flags", self.pop()),    # popf
            0x50: lambda: self.push(self.ax),                    # push ax
            0x51: lambda: self.push(self.cx),                    # push cx
            0x58: lambda: setattr(self, "ax", self.pop()),       # pop ax
        }
        if opcode in simple:
            simple[opcode]()
        elif opcode == 0x89:                                     # mov between ax and cx
            modrm = self.fetch(1)
            if modrm == 0xC1:
                self.cx = self.ax
            elif modrm == 0xC8:
                self.ax = self.cx
            else:
                return "past"
        elif opcode in (0x25, 0x0D, 0xA9, 0x3D):                 # and, or, test, cmp ax, imm16
            value = self.fetch(2)
            if opcode == 0x25:
                self.ax &= value
                self.set_result(self.ax)
            elif opcode == 0x0D:
                self.ax |= value
                self.set_result(self.ax)
            elif opcode == 0xA9:
                self.set_result(self.ax & value)
            else:
                self.set_result(self.ax - value, carry=self.ax < value)
        elif opcode == 0x74:
            self.jump_if(self.flags & ZERO_FLAG)                 # je
        elif opcode == 0x72:
            self.jump_if(self.flags & CARRY_FLAG)                # jb
        elif opcode == 0xEB:
            self.jump_if(True)                                   # jmp short
        elif opcode == 0xBA:
            self.dx = self.fetch(2)                              # mov dx, imm16
        elif opcode == 0xB4:
            self.ax = (self.ax & 0x00FF) | self.fetch(1) << 8    # mov ah, imm8
        elif opcode == 0xCD:
            return self.dos(self.fetch(1))
        else:
            return "past"
        return None


def run(image, cpu, limit=200):
    machine = Machine(image, cpu)
    for _ in range(limit):
        outcome = machine.step()
        if outcome:
            return outcome, machine.printed
    raise AssertionError(f"no end after {limit} instructions on a {cpu}")


def main():
    image = Path(sys.argv[1]).read_bytes()
    failures = []
    for cpu in ("8086", "286"):
        outcome, printed = run(image, cpu)
        if (outcome, printed) != ("ended", REFUSAL):
            failures.append(f"{cpu}: {outcome}, printed {printed!r}")
    outcome, printed = run(image, "386")
    if (outcome, printed) != ("past", b""):
        failures.append(f"386: {outcome}, printed {printed!r}")
    for failure in failures:
        print(f"FAILED {failure}")
    print(f"{3 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    raise SystemExit(main())

"""The start-up code of a .COM program on processors older than the 386.

DOSBox emulates nothing older than a 386, so this runs the program's first
instructions on a small model of an 8086 and of a 286 in real mode: both
must print "Requires a 386 or later" and end through int 20h, while a 386
must get past the check without printing. The model knows only the few
instructions the stack move and the CPU and memory checks need; meeting any
other one before the checks are decided is itself a failure, since an older
processor might not have it.

Each runs in memory blocks of several sizes, SP left at FFFEh as DOSBox
leaves it: from the smallest that holds the file to a whole segment. A 386
in a block smaller than the program needs (PROGRAM.sym, next to the image,
gives __paragraphs_needed) prints "Not enough memory" and ends; in one large
enough it gets past the checks with its stack at the top of the block. Every
DOS call writes a frame the size of MS-DOS's on the caller's stack before it
reads the message, and nothing may be written above the block.

    python3 old_cpu_test.py PROGRAM.COM
"""

import sys
from pathlib import Path

REFUSAL = b"Requires a 386 or later\r\n"
NO_MEMORY = b"Not enough memory\r\n"
ZERO_FLAG, CARRY_FLAG = 0x0040, 0x0001
SEGMENT = 0x0870  # where DOS put the program segment prefix
WHOLE_SEGMENT = 0x1000  # paragraphs
# What MS-DOS leaves on the caller's stack inside int 21h: the interrupt's
# flags, CS and IP, then the nine registers it saves before changing stacks.
DOS_FRAME_WORDS = 3 + 9
# The 16-bit registers by their number in a ModR/M byte; the model has no BP, SI or DI.
REGISTERS = ("ax", "cx", "dx", "bx", "sp", None, None, None)


class Machine:
    """Registers, a 64 KB segment holding the program at 100h in a memory block
    of the given paragraphs, what it printed and the lowest offset it wrote at
    or above the block's end."""

    def __init__(self, image, cpu, paragraphs):
        self.cpu = cpu
        self.memory = bytearray(0x10000)
        self.memory[2:4] = (SEGMENT + paragraphs).to_bytes(2, "little")
        self.memory[0x100:0x100 + len(image)] = image
        self.block_end = min(paragraphs, WHOLE_SEGMENT) * 16
        self.ax = self.bx = self.cx = self.dx = 0
        self.sp, self.ip, self.flags = 0xFFFE, 0x100, 0x0002
        self.printed = b""
        self.written_above = None

    def fetch(self, count):
        value = int.from_bytes(self.memory[self.ip:self.ip + count], "little")
        self.ip += count
        return value

    def push(self, value):
        self.sp = (self.sp - 2) & 0xFFFF
        if self.sp + 2 > self.block_end and self.written_above is None:
            self.written_above = self.sp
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

    def register(self, number, value=None):
        """Reads the 16-bit register of a ModR/M field, or writes it."""
        name = REGISTERS[number]
        if name is None:
            raise AssertionError(f"register {number} in the model at {self.ip:04X}")
        if value is None:
            return getattr(self, name)
        setattr(self, name, value & 0xFFFF)
        return None

    def subtract(self, number, value, keep):
        """Compares the register with the value, or subtracts it when not keep."""
        result = self.register(number) - value
        self.set_result(result, carry=result < 0)
        if not keep:
            self.register(number, result)

    def two_registers(self, opcode):
        """mov or sub between registers, mov from a memory word, mov from CS."""
        modrm = self.fetch(1)
        reg, rm = modrm >> 3 & 7, modrm & 7
        if opcode == 0x8B and modrm & 0xC7 == 0x06:              # mov reg, [disp16]
            self.register(reg, int.from_bytes(self.memory[self.fetch(2):][:2], "little"))
        elif modrm >> 6 != 3:
            return "past"
        elif opcode == 0x89:                                     # mov rm, reg
            self.register(rm, self.register(reg))
        elif opcode == 0x29:                                     # sub rm, reg
            self.subtract(rm, self.register(reg), keep=False)
        elif opcode == 0x8C and reg == 1:                        # mov rm, cs
            self.register(rm, SEGMENT)
        else:
            return "past"
        return None

    def register_and_value(self, opcode):
        """cmp or sub with an immediate value, shl by CL."""
        modrm = self.fetch(1)
        operation, rm = modrm >> 3 & 7, modrm & 7
        if modrm >> 6 != 3:
            return "past"
        if opcode == 0xD3 and operation == 4:                    # shl rm, cl
            self.register(rm, self.register(rm) << (self.cx & 0xFF))
            return None
        if opcode == 0x81:
            value = self.fetch(2)
        elif opcode == 0x83:
            value = self.fetch(1)
            value -= 0x100 if value & 0x80 else 0
        else:
            return "past"
        if operation not in (5, 7):                              # sub, cmp
            return "past"
        self.subtract(rm, value & 0xFFFF, keep=operation == 7)
        return None

    def jump_if(self, condition):
        offset = self.fetch(1)
        if condition:
            self.ip = (self.ip + offset - (0x100 if offset & 0x80 else 0)) & 0xFFFF

    def dos(self, service):
        stack = self.sp
        for _ in range(DOS_FRAME_WORDS):
            self.push(0xD05F)
        self.sp = stack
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
        elif opcode in (0x89, 0x8B, 0x29, 0x8C):
            return self.two_registers(opcode)
        elif opcode in (0x81, 0x83, 0xD3):
            return self.register_and_value(opcode)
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
        elif opcode == 0x73:
            self.jump_if(not self.flags & CARRY_FLAG)            # jae
        elif opcode == 0xEB:
            self.jump_if(True)                                   # jmp short
        elif opcode == 0xBA:
            self.dx = self.fetch(2)                              # mov dx, imm16
        elif opcode == 0xB1:
            self.cx = (self.cx & 0xFF00) | self.fetch(1)         # mov cl, imm8
        elif opcode == 0xB4:
            self.ax = (self.ax & 0x00FF) | self.fetch(1) << 8    # mov ah, imm8
        elif opcode == 0xCD:
            return self.dos(self.fetch(1))
        else:
            return "past"
        return None


def run(image, cpu, paragraphs, limit=200):
    machine = Machine(image, cpu, paragraphs)
    for _ in range(limit):
        outcome = machine.step()
        if outcome:
            return outcome, machine
    raise AssertionError(f"no end after {limit} instructions on a {cpu}")


def block_sizes(image, needed):
    """The blocks, in paragraphs, that each processor is run in."""
    holding_the_file = (0x100 + len(image) + 15) // 16
    return {"holding just the file": holding_the_file, "one paragraph short": needed - 1,
            "just enough": needed, "one paragraph more": needed + 1, "a paragraph short of a segment": 0xFFF,
            "a segment": WHOLE_SEGMENT, "more than a segment": 0x9000}


def expected_run(cpu, paragraphs, needed):
    """What the processor does in the block: how it ends, what it printed and,
    when it gets past the checks, where its stack starts."""
    if cpu != "386":
        return "ended", REFUSAL, None
    if paragraphs < needed:
        return "ended", NO_MEMORY, None
    return "past", b"", min(paragraphs, WHOLE_SEGMENT) * 16 - 2


def paragraphs_needed(image_path):
    for line in image_path.with_suffix(".sym").read_text().splitlines():
        value, _, name = line.split(maxsplit=2)
        if name == "__paragraphs_needed":
            return int(value, 16)
    raise AssertionError(f"no __paragraphs_needed in {image_path.with_suffix('.sym')}")


def main():
    image_path = Path(sys.argv[1])
    image = image_path.read_bytes()
    needed = paragraphs_needed(image_path)
    failures = []
    cases = [(cpu, name, paragraphs) for cpu in ("8086", "286", "386")
             for name, paragraphs in block_sizes(image, needed).items()]
    for cpu, name, paragraphs in cases:
        outcome, machine = run(image, cpu, paragraphs)
        expected = expected_run(cpu, paragraphs, needed)
        seen = (outcome, machine.printed, machine.sp if expected[2] is not None else None)
        if seen != expected:
            failures.append(f"{cpu} in {name} ({paragraphs:04X}h paragraphs): {seen}")
        if machine.written_above is not None:
            failures.append(f"{cpu} in {name} ({paragraphs:04X}h paragraphs): wrote at {machine.written_above:04X}h,"
                            f" above the block's end at {machine.block_end:04X}h")
    for failure in failures:
        print(f"FAILED {failure}")
    print(f"{len(cases)} runs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    raise SystemExit(main())

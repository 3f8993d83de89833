"""What both programs do before their main procedure, in DOSBox: they refuse
a DOS older than 2.10, and a memory block too small for their data and
stack, with a message and without doing anything else."""

import sys

from e2e import expect, expect_equal, main, test_table

import dosbox

RUN_TIMEOUT = 60
PROGRAMS = {"sendaro": ("SENDARO", "1,4,NEWS.TXT"), "kalvoren": ("KALVOREN", "CALLER.LOG +01:00")}


def run_refused(context, program, batch_lines):
    """Runs the batch lines, in which {program} stands for the program and its
    tail; returns what they wrote to OUT.TXT."""
    name, tail = program
    # Without upper memory, LOADFIX leaves the program only what it did not take.
    box = dosbox.DosBox(dosbox.fresh_folder(context.work_dir, context.name), upper_memory=False)
    box.put(name + ".COM", context.program(name))
    result = box.run([line.format(program=f"{name}.COM {tail}") for line in batch_lines], RUN_TIMEOUT)
    expect(not result.timed_out, "DOSBox did not end in time")
    return result.files.get("OUT.TXT", b"")


@test_table("startup.refuses_dos_before_2_10", PROGRAMS)
def refuses_old_dos(context, program):
    out = run_refused(context, program, ["VER SET 2 0", "{program} > OUT.TXT"])
    expect_equal(out, b"Requires DOS 2.10 or later\r\n", "what the program wrote")


@test_table("startup.refuses_too_little_memory", PROGRAMS)
def refuses_little_memory(context, program):
    # About 12 KB are left of the conventional memory.
    out = run_refused(context, program, ["LOADFIX -620 {program} > OUT.TXT"])
    expect_equal(out, b"620 kb allocated.\r\nNot enough memory\r\n620 kb freed.\r\n",
                 "what the program wrote between LOADFIX's lines")


if __name__ == "__main__":
    sys.exit(main())

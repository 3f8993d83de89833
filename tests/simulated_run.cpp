// The host tier's run: the program code compiled for the host, linked into
// the test, from start-up on the simulated PC.
#include "pc/program.h"
#include "pc/sim/machine.h"
#include "tests/program_run.h"

Outcome run_program(const std::string& tail, StandardOutput output)
{
    sim::Machine& pc = sim::pc();
    pc.command_tail = tail;
    if (output == StandardOutput::redirected) pc.stdout_redirected = true;
    return exited(sim::run(start_program));
}

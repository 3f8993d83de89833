#pragma once
// The host-code targets' way of running a program: its code compiled for
// the host, linked into the target, from start-up.
#include "pc/program.h"
#include "tests/fuzz/program_run.h"

namespace fuzz {

inline int run_host_code(sim::Machine&) { return sim::run(start_program); }

}  // namespace fuzz

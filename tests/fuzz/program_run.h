#pragma once
// How a target runs a program from start-up on the simulated PC as it
// arranged it: the program code compiled for the host (run_host_code), or
// the built .COM image on the machine-code tier's CPU (image_run.h). Either
// way the same input and the same oracle; the run gives the exit status.
#include <functional>

#include "pc/sim/machine.h"

namespace fuzz {

using ProgramRun = std::function<int(sim::Machine&)>;

}  // namespace fuzz

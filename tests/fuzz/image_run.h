#pragma once
// The image targets' way of running a program: the built .COM image, byte
// for byte, on the machine-code tier's CPU inside the simulated PC.
#include <string>

#include "tests/fuzz/program_run.h"

namespace fuzz {

// Runs NAME.COM from start-up and gives its exit status. A run that the CPU
// or the tier stops (a CPU exception, a call the tier does not know), or
// that is still going after far more instructions than the files DOS holds
// could ask of it, is a finding: both sides are shown and the target aborts.
// The edges between the instructions it ran are libFuzzer's coverage of the
// image.
int run_image(sim::Machine& pc, const std::string& name);

}  // namespace fuzz

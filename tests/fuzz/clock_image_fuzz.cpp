// KALVOREN.COM as built, on the machine-code tier, on any command line and
// caller log: the same inputs and the same oracle as clock_fuzz
// (clock_check.cpp).
#include "tests/fuzz/clock_check.h"
#include "tests/fuzz/image_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::check_clock(data, size, [](sim::Machine& pc) { return fuzz::run_image(pc, "KALVOREN"); });
    return 0;
}

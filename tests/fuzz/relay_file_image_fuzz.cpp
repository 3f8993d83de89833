// SENDARO.COM as built, on the machine-code tier, relaying any file: the
// same inputs and the same oracle as relay_file_fuzz (relay_file_check.cpp).
#include "tests/fuzz/image_run.h"
#include "tests/fuzz/relay_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::check_relay_file(data, size, [](sim::Machine& pc) { return fuzz::run_image(pc, "SENDARO"); });
    return 0;
}

// KALVOREN's program code, compiled for the host, on any command line and
// caller log (clock_check.cpp says what the input holds and what is checked).
#include "tests/fuzz/clock_check.h"
#include "tests/fuzz/host_code_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::check_clock(data, size, fuzz::run_host_code);
    return 0;
}

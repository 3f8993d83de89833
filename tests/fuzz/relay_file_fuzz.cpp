// SENDARO's program code, compiled for the host, relaying any file
// (relay_file_check.cpp says what the input holds and what is checked).
#include "tests/fuzz/host_code_run.h"
#include "tests/fuzz/relay_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::check_relay_file(data, size, fuzz::run_host_code);
    return 0;
}

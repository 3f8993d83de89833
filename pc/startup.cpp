// What both programs do before their main procedure.
#include "pc/dos.h"
#include "pc/program.h"

namespace {
bool dos_is_recent_enough()
{
    dos::Version v = dos::version();
    return v.major > 2 || (v.major == 2 && v.minor >= 10);
}
}  // namespace

extern "C" void start_program()
{
    if (!dos_is_recent_enough()) dos::refuse_to_start("Requires DOS 2.10 or later\r\n$");
    dos::install_program_handlers();
    program_main();
}

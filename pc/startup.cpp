// What both programs do before their main procedure.
#include "pc/dos.h"
#include "pc/program.h"

extern "C" void start_program()
{
    if (!dos::version().at_least(2, 10)) dos::refuse_to_start("Requires DOS 2.10 or later\r\n$");
    dos::install_program_handlers();
    program_main();
}

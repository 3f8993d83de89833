// What every program does before its main procedure.
#include "pc/dos_services.h"
#include "pc/program.h"

// For a program that states no oldest DOS of its own, such as the test
// helpers; weak, so that a program's own definition takes its place.
[[gnu::weak]] extern const dos::Version minimum_dos_version{2, 0};

namespace {

// "Requires DOS 2.10 or later", with the program's oldest DOS in it.
[[noreturn]] void refuse_older_dos(dos::Version minimum)
{
    char message[] = "Requires DOS ?.?? or later\r\n$";
    message[13] = char('0' + minimum.major);
    message[15] = char('0' + minimum.minor / 10);
    message[16] = char('0' + minimum.minor % 10);
    dos::refuse_to_start(message);
}

}  // namespace

extern "C" void start_program()
{
    if (!dos::version().at_least(minimum_dos_version.major, minimum_dos_version.minor))
        refuse_older_dos(minimum_dos_version);
    dos::install_program_handlers();
    program_main();
}

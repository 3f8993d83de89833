// HOSTSAY port text: what the host sends the caller next, once a program run
// for it has ended. The text (the rest of the command line, blanks included)
// goes out with CR LF while carrier detect is up, on the line as it stands,
// and the helper ends once the line has drained.
// Exit status: 0 sent, 1 bad command line, 2 no carrier.
#include "pc/dos.h"
#include "pc/program.h"
#include "tools/modem_line.h"

using namespace modem_line;

void program_main()
{
    const char* tail = dos::command_tail();
    uint32_t port_number = 0;
    bool port_given = parse_number(next_word(tail), port_number);
    uint16_t base = port_given ? base_of_port(port_number) : 0;
    Word text = rest_of_tail(tail);
    if (base == 0 || text.length == 0) finish("usage: HOSTSAY port text", 1);

    bool sent = send_to_caller(base, text.chars, text.length) && send_to_caller(base, "\r\n", 2);
    drain(base);
    if (!sent) finish("no carrier", 2);
    finish("sent", 0);
}

// HOSTSAY port text: what the host sends the caller next, once a program run
// for it has ended. The text (the rest of the command line, blanks included)
// goes out with CR LF while carrier detect is up, on the line as it stands,
// and the helper ends once the line has drained.
// Exit status: 0 sent, 1 bad command line, 2 no carrier.
#include "pc/dos_services.h"
#include "pc/program.h"
#include "tools/modem_line.h"

using namespace modem_line;

void program_main()
{
    const char* tail = dos::command_tail();
    const ComPort* port = take_port(tail);
    Word text = rest_of_tail(tail);
    if (!port || text.length == 0) finish("usage: HOSTSAY port text", 1);

    bool sent = send_to_caller(port->base, text.chars, text.length) && send_to_caller(port->base, "\r\n", 2);
    drain(port->base);
    if (!sent) finish("no carrier", 2);
    finish("sent", 0);
}

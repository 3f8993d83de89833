// SENDARO: relays a text file to the caller on a COM port, line by line,
// and shows it on the local console.
#include "pc/program.h"
#include "pc/serial.h"
#include "relay/command_line.h"
#include "relay/relay.h"

const dos::Version minimum_dos_version{2, 10};

void program_main()
{
    const CommandText command_text = read_command_text();
    if (!check_command_syntax(command_text)) print_usage();
    set_carrier_check(1);
    const CommandFields fields = take_command_fields(command_text);
    relay_file(fields.port_number, fields.file_name);
}

/*
 * Frees port and file before the callback, which may wait for a key.
 */
#include "relay/end_relay.h"

#include "pc/dos_services.h"
#include "pc/serial.h"
#include "relay/text_file.h"

void end_relay(void (*before_ending)())
{
    close_serial_port();
    close_text_file();
    if (before_ending) before_ending();
    dos::end_program(0);
}

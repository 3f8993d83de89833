// ANSWER port [speed]: answers an incoming call the way a bulletin-board host
// does, so that a program started after it finds a caller on line. It sets the
// line (115200 bps unless told otherwise, 8N1), raises DTR and RTS, waits for
// the modem's RING, answers with ATA and waits for the CONNECT line and carrier
// detect.
// Exit status: 0 on line, 1 bad command line, 2 no ring, 3 no connect, 4 no carrier.
#include "pc/dos_services.h"
#include "pc/program.h"
#include "tools/modem_line.h"

using namespace modem_line;

namespace {
constexpr uint32_t fastest_speed = 115200;
// Timer ticks, 18.2 a second.
constexpr uint16_t ring_ticks = 20 * 18;
constexpr uint16_t connect_ticks = 10 * 18;

uint16_t divisor_for(Word word)
{
    uint32_t speed = fastest_speed;
    if (word.length > 0 && !parse_number(word, speed)) return 0;
    if (speed == 0 || speed > fastest_speed || fastest_speed % speed != 0) return 0;
    return fastest_speed / speed;
}
}  // namespace

void program_main()
{
    const char* tail = dos::command_tail();
    const ComPort* port = take_port(tail);
    uint16_t divisor = divisor_for(next_word(tail));
    if (!port || divisor == 0) finish("usage: ANSWER port [speed]", 1);

    set_format(port->base, divisor);
    raise_dtr_and_rts(port->base);
    if (!wait_for_text(port->base, "RING", ring_ticks)) finish("no RING", 2);
    send_to_modem(port->base, "ATA\r");
    // The whole line, the speed after CONNECT included: DOSBox's modem passes
    // it on in its own time, and what of it came after the helper ended would
    // reach the next program as if the caller had typed it.
    if (!wait_for_text(port->base, "CONNECT", connect_ticks) || !wait_for_text(port->base, "\n", connect_ticks))
        finish("no CONNECT", 3);
    if (!wait_for_carrier(port->base, connect_ticks)) finish("no carrier", 4);
    finish("on line", 0);
}

#include "relay/error_report.h"

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "relay/end_relay.h"
#include "relay/line_ending.h"

namespace {

constexpr uint32_t pause_ticks = 9;  // about half a second

void write(TextView text) { dos::write_stdout(text.chars, text.length); }

// Every step number is a single digit.
static_assert(step::opening < 10 && step::recovery < 10 && step::relay < 10);
void write_digit(uint8_t value)
{
    const char digit = static_cast<char>('0' + value);
    write(TextView(&digit, 1));
}

void write_hex(uint16_t value)
{
    char digits[4];
    for (int i = 3; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
    write(TextView(digits, 4));
}

// The ticks since `start`, also when midnight has set the count back to 0
// since: a plain difference would then be huge and end a wait at once.
uint32_t ticks_since(uint32_t start)
{
    const uint32_t now = bios::ticks();
    return now >= start ? now - start : now + bios::ticks_a_day - start;
}

// A person at the console gets the time to read the report before the host
// takes the screen back; keys typed before the wait, during the pause too,
// do not count. A host's batch file that redirects either side is not kept
// waiting.
void wait_for_operator()
{
    if (!dos::stdin_is_console() || !dos::stdout_is_console()) return;
    write(line_ending);
    write("Hit any key to return to system");
    const uint32_t start = bios::ticks();
    while (ticks_since(start) < pause_ticks) {}
    dos::wait_for_fresh_key();
    write(line_ending);
}

}  // namespace

void report_error(Failure failure, uint8_t step_number)
{
    const uint16_t location = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    write(line_ending);
    write(message_of(failure));
    write(" in line ");
    write_digit(step_number);
    write(" of module SENDAR3A at address ");
    write_hex(dos::code_segment());
    write(":");
    write_hex(location);
    write(line_ending);
    end_relay(wait_for_operator);
}

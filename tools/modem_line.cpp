#include "tools/modem_line.h"

#include "pc/bios.h"
#include "pc/com_ports.h"
#include "pc/dos_services.h"
#include "pc/ports.h"
#include "pc/uart_registers.h"

namespace modem_line {
namespace {

// About half a second: DOSBox's modem passes bytes on to the caller in its own time.
constexpr uint16_t modem_pass_on_ticks = 9;

// A wait of up to `ticks` timer ticks; counting elapsed ticks keeps it right
// whatever the count stood at when it began.
class Deadline {
public:
    explicit Deadline(uint16_t ticks) : start_(bios::ticks()), ticks_(ticks) {}
    bool passed() const { return bios::ticks() - start_ >= ticks_; }

private:
    uint32_t start_;
    uint16_t ticks_;
};

}  // namespace

bool carrier(uint16_t base) { return in8(base + uart::modem_status) & uart::carrier; }

void set_format(uint16_t base, uint16_t divisor)
{
    out8(base + uart::line_control, uart::divisor_latch_access);
    out8(base + uart::divisor_low, divisor & 0xFF);
    out8(base + uart::divisor_high, divisor >> 8);
    out8(base + uart::line_control, uart::eight_none_one);
}

void raise_dtr_and_rts(uint16_t base)
{
    out8(base + uart::modem_control, in8(base + uart::modem_control) | (uart::dtr | uart::rts));
}

namespace {
void send_char(uint16_t base, char c)
{
    while (!(in8(base + uart::line_status) & uart::holding_empty)) {}
    out8(base + uart::data, c);
}
}  // namespace

void send_to_modem(uint16_t base, const char* command)
{
    while (*command != 0) send_char(base, *command++);
}

bool send_to_caller(uint16_t base, const char* chars, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (!carrier(base)) return false;
        send_char(base, chars[i]);
    }
    return true;
}

bool wait_for_text(uint16_t base, const char* text, uint16_t ticks)
{
    // The last characters received, as many as the text has, newest last.
    constexpr uint16_t longest_text = 16;
    char recent[longest_text] = {};
    uint16_t length = 0;
    while (text[length] != 0 && length < longest_text) ++length;
    Deadline deadline(ticks);
    while (!deadline.passed()) {
        if (!(in8(base + uart::line_status) & uart::data_ready)) continue;
        for (uint16_t i = 1; i < length; ++i) recent[i - 1] = recent[i];
        recent[length - 1] = in8(base + uart::data);
        uint16_t same = 0;
        while (same < length && recent[same] == text[same]) ++same;
        if (same == length) return true;
    }
    return false;
}

bool wait_for_carrier(uint16_t base, uint16_t ticks)
{
    Deadline deadline(ticks);
    while (!carrier(base))
        if (deadline.passed()) return false;
    return true;
}

void drain(uint16_t base)
{
    while (!(in8(base + uart::line_status) & uart::transmitter_empty)) {}
    Deadline pass_on(modem_pass_on_ticks);
    while (!pass_on.passed()) {}
}

namespace {
bool ends_tail(char c) { return c == '\r' || c == 0; }

Word word_at(const char*& tail, bool stop_at_blank)
{
    while (*tail == ' ') ++tail;
    Word word{tail, 0};
    while (!ends_tail(tail[word.length]) && !(stop_at_blank && tail[word.length] == ' '))
        ++word.length;
    tail += word.length;
    return word;
}
}  // namespace

Word next_word(const char*& tail) { return word_at(tail, true); }

Word rest_of_tail(const char* tail) { return word_at(tail, false); }

bool parse_number(Word word, uint32_t& value)
{
    value = 0;
    for (uint16_t i = 0; i < word.length; ++i) {
        if (word.chars[i] < '0' || word.chars[i] > '9') return false;
        value = value * 10 + (word.chars[i] - '0');
    }
    return word.length > 0;
}

const ComPort* take_port(const char*& tail)
{
    uint32_t number = 0;
    return parse_number(next_word(tail), number) ? com_port(number) : nullptr;
}

void finish(const char* message, uint8_t status)
{
    uint16_t length = 0;
    while (message[length] != 0) ++length;
    dos::write_stdout(message, length);
    dos::write_stdout("\r\n", 2);
    dos::end_program(status);
}

}  // namespace modem_line

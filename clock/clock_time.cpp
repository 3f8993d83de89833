#include "clock/clock_time.h"

namespace {

void append_two_digits(ClockText& text, uint8_t value)
{
    if (value >= 100) text.append(static_cast<char>('0' + value / 100));
    text.append(static_cast<char>('0' + value / 10 % 10));
    text.append(static_cast<char>('0' + value % 10));
}

// Reads a whole field up to the next ":" or the end, from position `from`
// (counting from 0) on; false for an empty field, another character or a value
// above 255, none of which can be a time of day.
bool read_field(TextView text, uint16_t& from, uint8_t& value)
{
    uint16_t number = 0;
    uint16_t start = from;
    for (; from < text.length && text.chars[from] != ':'; ++from) {
        char c = text.chars[from];
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
        if (number > 255) return false;
    }
    value = static_cast<uint8_t>(number);
    return from > start;
}

}  // namespace

ClockText clock_text(dos::Time time)
{
    const uint8_t fields[] = {time.hours, time.minutes, time.seconds};
    ClockText text;
    for (uint8_t field : fields) {
        if (text.length > 0) text.append(':');
        append_two_digits(text, field);
    }
    return text;
}

bool set_clock(TextView time_of_day)
{
    dos::Time time{0, 0, 0, 0};
    uint8_t* fields[] = {&time.hours, &time.minutes, &time.seconds};
    uint16_t position = 0;
    for (uint8_t* field : fields) {
        if (field != fields[0]) {
            if (position == time_of_day.length || time_of_day.chars[position] != ':') return false;
            ++position;
        }
        if (!read_field(time_of_day, position, *field)) return false;
    }
    // DOS refuses these too, but not every DOS-like system checks them.
    bool in_range = time.hours <= 23 && time.minutes <= 59 && time.seconds <= 59;
    return position == time_of_day.length && in_range && dos::set_time(time);
}

#include "clock/time_difference.h"

#include <stdint.h>

// The fields behave as single-precision reals. Many 386SX and 486SX machines
// have no coprocessor, so they are kept here as whole tenths in 32 bits, and
// every sum is rounded the way a single-precision real rounds it: whole
// numbers then come out exactly as reals give them, also where a sum of two
// large hours fields passes 2^24 and a real no longer holds every whole number.
namespace {

using Tenths = int32_t;
constexpr Tenths one = 10;
constexpr Tenths minute_limit = 59 * one;  // largest seconds and minutes value
constexpr Tenths sixty = 60 * one;
constexpr Tenths hour_limit = 23 * one;    // largest hours value
constexpr Tenths day = 24 * one;

// An eight-character field holds at most 99,999,999; a longer number read
// stops growing there, so that no sum or difference of two fields overflows.
constexpr uint32_t largest_whole = 99'999'999;

enum Field : uint8_t { hours, minutes, seconds, field_count };

struct Fields {
    Tenths value[field_count];
};

// The fields that carry into or borrow from the next larger one, smallest first.
constexpr Field carrying[] = {seconds, minutes};

// A single-precision real has 24 significant bits: from 2^23 on it holds no
// tenths, from 2^24 on only every second whole number, and so on. Rounds to
// the nearest such value, a tie to the one with the even significand.
Tenths to_single_precision(Tenths value)
{
    uint32_t magnitude = value < 0 ? -static_cast<uint32_t>(value) : value;
    if (magnitude < static_cast<uint32_t>(one) << 23) return value;
    uint32_t step = one;
    for (uint32_t binade_end = static_cast<uint32_t>(one) << 24; magnitude >= binade_end; binade_end <<= 1) step <<= 1;
    // Half a step up rounds to the nearest; at a tie only an odd count of
    // steps below goes up, to the even one.
    const uint32_t steps = (magnitude + step / 2 - 1 + magnitude / step % 2) / step;
    magnitude = steps * step;
    return value < 0 ? -static_cast<Tenths>(magnitude) : static_cast<Tenths>(magnitude);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the characters at positions [from, to) of the text (counting from 0),
// as far as it has them. Leading blanks, tabs and line feeds are skipped;
// then an optional sign and digits with at most one decimal point. Digits
// after the first decimal one are read but do not count. A text that does
// not begin with a number has no digit to count and so gives 0.
Tenths read_number(TextView text, int from, int to)
{
    const char* at = text.chars + (from > 0 ? from : 0);
    const char* const end = text.chars + (to < text.length ? to : text.length);
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n')) ++at;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) ++at;
    uint32_t whole = 0;
    uint32_t tenth = 0;
    enum : uint8_t { whole_digits, tenth_digit, later_digits } place = whole_digits;
    for (; at < end; ++at) {
        if (*at == '.' && place == whole_digits) {
            place = tenth_digit;
            continue;
        }
        if (!is_digit(*at)) break;
        const uint32_t digit = *at - '0';
        if (place == whole_digits) {
            whole = whole * 10 + digit;
            if (whole > largest_whole) whole = largest_whole;
        } else if (place == tenth_digit) {
            tenth = digit;
            place = later_digits;
        }
    }
    const Tenths magnitude = to_single_precision(static_cast<Tenths>(whole * one + tenth));
    return negative ? -magnitude : magnitude;
}

// Fields are taken by position: the hours from the start of the whole text
// (the reading stops at the ":"), the minutes from positions 4 and 5, the
// seconds from the last two characters; a short text gives what it has.
Fields read_fields(TextView text)
{
    const int length = text.length;
    return {{read_number(text, 0, length), read_number(text, 3, 5), read_number(text, length - 2, length)}};
}

// Each field of a, plus (sign 1) or minus (sign -1) the same field of b.
Fields combined(const Fields& a, Tenths sign, const Fields& b)
{
    Fields result;
    for (uint8_t f = hours; f < field_count; ++f) result.value[f] = to_single_precision(a.value[f] + sign * b.value[f]);
    return result;
}

// A carry (direction 1) takes sixty from a field and gives one to the next
// larger; a borrow (direction -1) does the opposite.
void carry(Fields& fields, Field from, Tenths direction)
{
    fields.value[from] = to_single_precision(fields.value[from] - direction * sixty);
    fields.value[from - 1] = to_single_precision(fields.value[from - 1] + direction * one);
}

Fields shift_forwards(const Fields& old_time, const Fields& difference)
{
    Fields shifted = combined(old_time, 1, difference);
    // Once each, seconds first: a minute carried in can make the minutes carry.
    for (Field f : carrying)
        if (shifted.value[f] > minute_limit) carry(shifted, f, 1);
    // Taking whole days away while the hours lie above 23 ends in (-1, 23];
    // a remainder gets there at once, however many days the hours hold.
    Tenths& new_hours = shifted.value[hours];
    if (new_hours > hour_limit) new_hours = (new_hours + (one - 1)) % day - (one - 1);
    return shifted;
}

Fields shift_backwards(Fields old_time, const Fields& difference)
{
    for (Field f : carrying)
        if (difference.value[f] > old_time.value[f]) carry(old_time, f, -1);
    // As many whole days as bring the old hours up to the difference hours.
    // Added one by one, only the last addition can leave the range in which
    // a real holds every whole number, so one rounding of the total is the same.
    Tenths& old_hours = old_time.value[hours];
    if (difference.value[hours] > old_hours) {
        Tenths days = (difference.value[hours] - old_hours + (day - 1)) / day;
        old_hours = to_single_precision(old_hours + days * day);
    }
    return combined(old_time, -1, difference);
}

char* write_digits(char* out, uint32_t number)
{
    if (number >= 10) out = write_digits(out, number / 10);
    *out++ = static_cast<char>('0' + number % 10);
    return out;
}

// The decimal form without sign, at least two characters: 7 gives 07, 138
// gives 138. A value that is not whole is written with its tenth: 2.5, 0.5.
char* write_field(char* out, Tenths value)
{
    const uint32_t magnitude = value < 0 ? -static_cast<uint32_t>(value) : value;
    const uint32_t whole = magnitude / one;
    const uint32_t tenth = magnitude % one;
    if (tenth == 0 && whole < 10) *out++ = '0';
    out = write_digits(out, whole);
    if (tenth != 0) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + tenth);
    }
    return out;
}

// The three fields, joined by ":".
char* write_time(char* out, const Fields& fields)
{
    for (uint8_t f = hours; f < field_count; ++f) {
        if (f != hours) *out++ = ':';
        out = write_field(out, fields.value[f]);
    }
    return out;
}

}  // namespace

NewTime apply_time_difference(TextView old_time, TextView difference_sign, TextView time_difference)
{
    const Fields old_fields = read_fields(old_time);
    const Fields difference = read_fields(time_difference);
    const bool forwards = difference_sign.length == 1 && difference_sign.chars[0] == '+';
    const Fields shifted = forwards ? shift_forwards(old_fields, difference) : shift_backwards(old_fields, difference);
    NewTime new_time;
    new_time.length = static_cast<uint16_t>(write_time(new_time.chars, shifted) - new_time.chars);
    return new_time;
}

char* write_whole_time(char* out, uint8_t hours_value, uint8_t minutes_value, uint8_t seconds_value)
{
    return write_time(out, {{hours_value * one, minutes_value * one, seconds_value * one}});
}

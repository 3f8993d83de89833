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

// A single-precision real has 24 significant bits: from 2^23 on it holds no
// tenths, from 2^24 on only every second whole number, and so on. Rounds to
// the nearest such value, a tie to the one with the even significand.
Tenths to_single_precision(Tenths value)
{
    uint32_t magnitude = value < 0 ? -static_cast<uint32_t>(value) : value;
    uint32_t step = one;
    uint32_t binade_end = static_cast<uint32_t>(one) << 24;
    if (magnitude < binade_end / 2) return value;
    while (magnitude >= binade_end) {
        binade_end <<= 1;
        step <<= 1;
    }
    uint32_t steps = magnitude / step;
    uint32_t rest = magnitude % step;
    if (rest * 2 > step || (rest * 2 == step && steps % 2 != 0)) ++steps;
    magnitude = steps * step;
    return value < 0 ? -static_cast<Tenths>(magnitude) : static_cast<Tenths>(magnitude);
}

Tenths plus(Tenths a, Tenths b) { return to_single_precision(a + b); }
Tenths minus(Tenths a, Tenths b) { return to_single_precision(a - b); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, tabs and line feeds are skipped; then an optional sign and
// digits with at most one decimal point. Digits after the first decimal one
// are read but do not count. A text that does not begin with a number gives 0.
Tenths read_number(TextView text)
{
    uint16_t i = 0;
    while (i < text.length && (text.chars[i] == ' ' || text.chars[i] == '\t' || text.chars[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.length && (text.chars[i] == '+' || text.chars[i] == '-')) negative = text.chars[i++] == '-';
    uint32_t whole = 0;
    uint32_t tenth = 0;
    bool any_digit = false;
    bool after_point = false;
    bool tenth_read = false;
    for (; i < text.length; ++i) {
        char c = text.chars[i];
        if (c == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(c)) break;
        uint32_t digit = c - '0';
        if (!after_point)
            whole = whole > largest_whole / 10 ? largest_whole : whole * 10 + digit;
        else if (!tenth_read) {
            tenth = digit;
            tenth_read = true;
        }
        any_digit = true;
    }
    if (!any_digit) return 0;
    Tenths magnitude = static_cast<Tenths>(whole * one + tenth);
    return to_single_precision(negative ? -magnitude : magnitude);
}

// Fields are taken by position: the hours from the start of the whole text
// (the reading stops at the ":"), the minutes from positions 4 and 5, the
// seconds from the last two characters.
TextView minutes_field(TextView text)
{
    if (text.length < 4) return TextView(text.chars, 0);
    return TextView(text.chars + 3, text.length < 5 ? 1 : 2);
}

TextView seconds_field(TextView text)
{
    if (text.length < 2) return text;
    return TextView(text.chars + text.length - 2, 2);
}

struct Fields {
    Tenths hours, minutes, seconds;
};

Fields read_fields(TextView text)
{
    return {read_number(text), read_number(minutes_field(text)), read_number(seconds_field(text))};
}

Fields shift_forwards(Fields old_time, Fields difference)
{
    Fields shifted{plus(old_time.hours, difference.hours), plus(old_time.minutes, difference.minutes),
                   plus(old_time.seconds, difference.seconds)};
    if (shifted.seconds > minute_limit) {
        shifted.seconds = minus(shifted.seconds, sixty);
        shifted.minutes = plus(shifted.minutes, one);
    }
    if (shifted.minutes > minute_limit) {
        shifted.minutes = minus(shifted.minutes, sixty);
        shifted.hours = plus(shifted.hours, one);
    }
    // Taking whole days away while the hours lie above 23 ends in (-1, 23];
    // a remainder gets there at once, however many days the hours hold.
    if (shifted.hours > hour_limit) shifted.hours = (shifted.hours + (one - 1)) % day - (one - 1);
    return shifted;
}

Fields shift_backwards(Fields old_time, Fields difference)
{
    if (difference.seconds > old_time.seconds) {
        old_time.seconds = plus(old_time.seconds, sixty);
        old_time.minutes = minus(old_time.minutes, one);
    }
    if (difference.minutes > old_time.minutes) {
        old_time.minutes = plus(old_time.minutes, sixty);
        old_time.hours = minus(old_time.hours, one);
    }
    // As many whole days as bring the old hours up to the difference hours.
    // Added one by one, only the last addition can leave the range in which
    // a real holds every whole number, so one rounding of the total is the same.
    if (difference.hours > old_time.hours) {
        Tenths days = (difference.hours - old_time.hours + (day - 1)) / day;
        old_time.hours = to_single_precision(old_time.hours + days * day);
    }
    return {minus(old_time.hours, difference.hours), minus(old_time.minutes, difference.minutes),
            minus(old_time.seconds, difference.seconds)};
}

// The decimal form without sign, at least two characters: 7 gives 07, 138
// gives 138. A value that is not whole is written with its tenth: 2.5.
void write_field(NewTime& text, Tenths value)
{
    uint32_t magnitude = value < 0 ? -static_cast<uint32_t>(value) : value;
    uint32_t whole = magnitude / one;
    uint32_t tenth = magnitude % one;
    char reversed[12];
    uint16_t count = 0;
    if (tenth != 0) {
        reversed[count++] = static_cast<char>('0' + tenth);
        reversed[count++] = '.';
    }
    do {
        reversed[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (count < 2) reversed[count++] = '0';
    while (count > 0) text.append(reversed[--count]);
}

}  // namespace

NewTime apply_time_difference(TextView old_time, TextView difference_sign, TextView time_difference)
{
    Fields old_fields = read_fields(old_time);
    Fields difference = read_fields(time_difference);
    bool forwards = difference_sign.length == 1 && difference_sign.chars[0] == '+';
    Fields shifted = forwards ? shift_forwards(old_fields, difference) : shift_backwards(old_fields, difference);
    NewTime new_time;
    write_field(new_time, shifted.hours);
    new_time.append(':');
    write_field(new_time, shifted.minutes);
    new_time.append(':');
    write_field(new_time, shifted.seconds);
    return new_time;
}

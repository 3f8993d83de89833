#include "clock/time_difference.h"

#include <stdint.h>

#include "clock/real.h"

// The fields are single-precision reals, kept in integers (clock/real.h):
// many 386SX and 486SX machines have no coprocessor.
namespace {

constexpr int32_t minute_limit = 59;  // largest seconds and minutes value
constexpr int32_t sixty = 60;
constexpr int32_t hour_limit = 23;  // largest hours value
constexpr int32_t day = 24;

// An eight-character field holds at most 99,999,999; a longer number read
// stops growing there. Decimals count while the number keeps nine digits
// and nine decimals at most (a digit more is taken while the digits so far
// are no more than that largest whole): more than a field can hold.
constexpr uint32_t largest_whole = 99'999'999;
constexpr uint16_t most_decimals = 9;

enum Field : uint8_t { hours, minutes, seconds, field_count };

struct Fields {
    Real value[field_count];
};

// The fields that carry into or borrow from the next larger one, smallest first.
constexpr Field carrying[] = {seconds, minutes};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the characters at positions [from, to) of the text (counting from 0),
// as far as it has them. Leading blanks, tabs and line feeds are skipped;
// then an optional sign and digits with at most one decimal point, read as
// the nearest real. A text that does not begin with a number has no digit
// and so gives 0.
Real read_number(TextView text, int from, int to)
{
    const char* at = text.chars + (from > 0 ? from : 0);
    const char* const end = text.chars + (to < text.length ? to : text.length);
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n')) ++at;
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) ++at;
    uint32_t digits = 0;
    uint16_t decimals = 0;
    bool after_point = false;
    for (; at < end; ++at) {
        if (*at == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(*at)) break;
        const uint32_t digit = *at - '0';
        if (!after_point) {
            digits = digits * 10 + digit;
            if (digits > largest_whole) digits = largest_whole;
        } else if (decimals < most_decimals && digits <= largest_whole) {
            digits = digits * 10 + digit;
            ++decimals;
        }
    }
    return real::from_decimal(digits, decimals, negative);
}

// Fields are taken by position: the hours from the start of the whole text
// (the reading stops at the ":"), the minutes from positions 4 and 5, the
// seconds from the last two characters; a short text gives what it has.
Fields read_fields(TextView text)
{
    const int length = text.length;
    return {{read_number(text, 0, length), read_number(text, 3, 5), read_number(text, length - 2, length)}};
}

// Each field of a, plus or minus the same field of b.
Fields combined(const Fields& a, bool subtract, const Fields& b)
{
    Fields result;
    for (uint8_t f = hours; f < field_count; ++f)
        result.value[f] = subtract ? real::minus(a.value[f], b.value[f]) : real::plus(a.value[f], b.value[f]);
    return result;
}

// A carry (direction 1) takes sixty from a field and gives one to the next
// larger; a borrow (direction -1) does the opposite.
void carry(Fields& fields, Field from, int32_t direction)
{
    fields.value[from] = real::plus(fields.value[from], real::from_integer(-direction * sixty));
    fields.value[from - 1] = real::plus(fields.value[from - 1], real::from_integer(direction));
}

// While the hours lie above `bound`, takes a day away, as single-precision
// steps one after another would. Where every step but the last is exact,
// 2^k days go at once while that leaves the hours above the bound after
// 2^k - 1 of them, so that a value of millions of hours takes a few dozen
// sums. Every step is exact when the hours are whole (|hours| < 2^27 here,
// and every multiple of 8 is a real up to there), and when the bound is not
// negative: then every step but the last ends above it, between it and the
// start, where the start's places are fine enough. Otherwise a step can round
// (e.g. -0.1 going towards -99999 crosses powers of two), and each is taken
// by itself; the hours then lie within a few thousand days of the bound.
Real take_days_while_above(Real value, Real bound)
{
    const bool at_once = real::is_whole(value) || !real::greater(0, bound);
    for (int8_t k = at_once ? 22 : 0; k >= 0; --k) {
        const int32_t days = 1l << k;
        while (real::greater(real::plus(value, real::from_integer(-day * (days - 1))), bound))
            value = real::plus(value, real::from_integer(-day * days));
    }
    return value;
}

Fields shift_forwards(const Fields& old_time, const Fields& difference)
{
    Fields shifted = combined(old_time, false, difference);
    // Once each, seconds first: a minute carried in can make the minutes carry.
    for (Field f : carrying)
        if (real::greater(shifted.value[f], real::from_integer(minute_limit))) carry(shifted, f, 1);
    shifted.value[hours] = take_days_while_above(shifted.value[hours], real::from_integer(hour_limit));
    return shifted;
}

Fields shift_backwards(Fields old_time, const Fields& difference)
{
    for (Field f : carrying)
        if (real::greater(difference.value[f], old_time.value[f])) carry(old_time, f, -1);
    // Days are added to the old hours until they reach the difference hours:
    // taken away from them negated while those lie above the negated limit.
    old_time.value[hours] =
        real::negated(take_days_while_above(real::negated(old_time.value[hours]), real::negated(difference.value[hours])));
    return combined(old_time, true, difference);
}

char* write_digits(char* out, uint32_t number)
{
    if (number >= 10) out = write_digits(out, number / 10);
    *out++ = static_cast<char>('0' + number % 10);
    return out;
}

// The decimal form without sign, at least two characters: 7 gives 07, 138
// gives 138. A value that is not whole is written with its nearest tenth:
// 2.5, 0.5.
char* write_field(char* out, Real value)
{
    const uint32_t tenths = real::nearest_tenths(value);
    const bool whole = real::is_whole(value);
    if (whole && tenths < 100) *out++ = '0';
    out = write_digits(out, tenths / 10);
    if (!whole) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + tenths % 10);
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
    return write_time(out, {{real::from_integer(hours_value), real::from_integer(minutes_value),
                             real::from_integer(seconds_value)}});
}

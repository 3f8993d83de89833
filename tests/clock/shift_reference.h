#pragma once
// The shift of a time of day as the rules compute it, step by step with
// single-precision reals: the reference that KALVOREN's arithmetic in
// integers is held to, by the unit tests and by the fuzz target.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace shift_reference {

// Blanks, tabs and line feeds first; then a sign and digits with one
// decimal point at most, read as the nearest real. No number reads as 0.
inline float read(std::string_view text)
{
    size_t i = text.find_first_not_of(" \t\n");
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit && (text[i] != '.' || point)) break;
        point = point || !digit;
        digits = digits || digit;
        number += text[i];
    }
    return digits ? std::strtof(number.c_str(), nullptr) : 0.0f;
}

struct Fields {
    float hours, minutes, seconds;
};

// By position: the hours from the start, the minutes at 4 and 5, the seconds last.
inline Fields fields(std::string_view text)
{
    std::string_view minutes = text.size() < 4 ? std::string_view() : text.substr(3, 2);
    std::string_view seconds = text.size() < 2 ? text : text.substr(text.size() - 2);
    return {read(text), read(minutes), read(seconds)};
}

// While above 23, a day less. Below 2^24 every such step is exact, so this
// is the loop itself, taken at once; above, where the rules leave the
// result open, it is the remainder that the program takes.
inline float wrap_day(float hours)
{
    if (hours <= 23) return hours;
    const double days = std::ceil((static_cast<double>(hours) - 23) / 24);
    return static_cast<float>(hours - 24 * days);
}

inline Fields shifted(Fields old_time, bool forwards, Fields difference)
{
    Fields shifted;
    if (forwards) {
        shifted = {old_time.hours + difference.hours, old_time.minutes + difference.minutes,
                   old_time.seconds + difference.seconds};
        if (shifted.seconds > 59) {
            shifted.seconds -= 60;
            shifted.minutes += 1;
        }
        if (shifted.minutes > 59) {
            shifted.minutes -= 60;
            shifted.hours += 1;
        }
        shifted.hours = wrap_day(shifted.hours);
        return shifted;
    }
    if (difference.seconds > old_time.seconds) {
        old_time.seconds += 60;
        old_time.minutes -= 1;
    }
    shifted.seconds = old_time.seconds - difference.seconds;
    if (difference.minutes > old_time.minutes) {
        old_time.minutes += 60;
        old_time.hours -= 1;
    }
    shifted.minutes = old_time.minutes - difference.minutes;
    while (old_time.hours < difference.hours) old_time.hours += 24;
    shifted.hours = old_time.hours - difference.hours;
    return shifted;
}

// Without sign, two digits at least; a value that is not whole with its
// nearest tenth, as the program writes it.
inline std::string write(float value)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, value == std::trunc(value) ? "%02.0f" : "%.1f", std::fabs(value));
    return digits;
}

inline std::string apply(std::string_view old_time, bool forwards, std::string_view difference)
{
    const Fields f = shifted(fields(old_time), forwards, fields(difference));
    return write(f.hours) + ":" + write(f.minutes) + ":" + write(f.seconds);
}

}  // namespace shift_reference

#pragma once
#include <stdint.h>

#include "pc/text.h"

// A time of day written hh:mm:ss. Out-of-range input can make a field longer
// than two characters; the longest possible result still fits.
using NewTime = Text<40>;

// Shifts old_time forwards ("+") or backwards (anything else) by
// time_difference. Both texts are split into hours, minutes and seconds by
// position; the seconds and minutes carry or borrow once at most, the hours
// wrap within the day. No clock is read or changed.
NewTime apply_time_difference(TextView old_time, TextView difference_sign, TextView time_difference);

// Writes whole fields as the shift writes its result: two digits each at
// least, so 7:5:3 gives 07:05:03 and hours above 99 are written whole.
// Returns the end of what it wrote, eleven characters at most.
char* write_whole_time(char* out, uint8_t hours, uint8_t minutes, uint8_t seconds);

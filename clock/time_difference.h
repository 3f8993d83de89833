#pragma once
#include "pc/text.h"

// A shifted time of day, hh:mm:ss. Out-of-range input can make a field longer
// than two characters; the longest possible result still fits.
using NewTime = Text<40>;

// Shifts old_time forwards ("+") or backwards (anything else) by
// time_difference. Both texts are split into hours, minutes and seconds by
// position; the seconds and minutes carry or borrow once at most, the hours
// wrap within the day. No clock is read or changed.
NewTime apply_time_difference(TextView old_time, TextView difference_sign, TextView time_difference);

#pragma once
#include "pc/dos_services.h"
#include "pc/text.h"

// A time-of-day text hh:mm:ss has this many characters, its hh:mm this many.
constexpr uint16_t time_of_day_length = 8;
constexpr uint16_t hours_and_minutes_length = 5;

// Writes the machine's time of day as a text hh:mm:ss and returns the end
// of what it wrote. A clock that has not passed midnight for days can show
// hours above 99; they are written whole, so it takes this much room.
constexpr uint16_t clock_text_room = 11;
char* write_clock_text(char* out, dos::Time time);

// Sets the time of day (the date stays as it was) from a text h:m:s of
// whole fields. False when the text names no time of day or DOS refuses it;
// then the clock is left alone.
bool set_clock(TextView time_of_day);

#pragma once
#include "clock/clock_time.h"
#include "pc/dos_services.h"
#include "pc/text.h"

// The time of day found in the caller log; empty until a line qualifies.
using LogTime = Text<time_of_day_length>;

// Reads the caller log to its end. A line qualifies when it holds "00 / "
// and the first ")" after its first "(" has exactly five or eight characters
// between them; the last qualifying line gives log_time. Five characters,
// hh:mm, get a colon and the clock's seconds of the moment appended.
// Lines end at CR LF, CR or LF and may be of any length; a Ctrl-Z is a
// character like any other, as a log is read to its very end. Returns the
// read that failed, if one did.
dos::Result scan_caller_log(dos::Handle log, LogTime& log_time);

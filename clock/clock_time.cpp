#include "clock/clock_time.h"

#include "clock/time_difference.h"

char* write_clock_text(char* out, dos::Time time)
{
    return write_whole_time(out, time.hours, time.minutes, time.seconds);
}

bool set_clock(TextView time_of_day)
{
    // The largest hours, minutes and seconds of a time of day. DOS refuses
    // more too, but not every DOS-like system checks them.
    static constexpr uint8_t limits[] = {23, 59, 59};
    uint8_t fields[3];
    const char* at = time_of_day.chars;
    const char* const end = at + time_of_day.length;
    for (uint8_t f = 0; f < 3; ++f) {
        const char* const start = at;
        uint16_t value = 0;
        for (; at != end && *at >= '0' && *at <= '9'; ++at) {
            value = value * 10 + (*at - '0');
            if (value > limits[f]) return false;  // more digits only make it larger
        }
        if (at == start) return false;
        fields[f] = static_cast<uint8_t>(value);
        if (f < 2) {
            if (at == end || *at != ':') return false;
            ++at;
        }
    }
    return at == end && dos::set_time({fields[0], fields[1], fields[2], 0});
}

#include "clock/caller_log.h"

#include "clock/clock_time.h"

namespace {

constexpr char mark[] = "00 / ";
constexpr uint8_t mark_length = sizeof mark - 1;

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// True when one of four characters lies below 0Eh, as CR and LF do: taking
// 0Eh from each byte sets its top bit exactly then, the top bit of a byte
// that had it set already does not count, and no borrow reaches a byte
// unless one below it lay under 0Eh.
bool has_low_byte(const char* four)
{
    uint32_t word;
    __builtin_memcpy(&word, four, sizeof word);
    return ((word - 0x0E0E0E0Eu) & ~word & 0x80808080u) != 0;
}

// The first line end from `at` on, or `end`; four characters a step where
// none of them can be one.
const char* find_line_end(const char* at, const char* end)
{
    while (at != end) {
        if (end - at >= 4 && !has_low_byte(at)) {
            at += 4;
            continue;
        }
        if (is_line_end(*at)) break;
        ++at;
    }
    return at;
}

// Where the line that runs on to `to` begins, if after `from`: just after
// the last line end between the two, found looking back from `to` as
// find_line_end looks ahead. `from` itself when there is none.
const char* line_start(const char* from, const char* to)
{
    while (to != from) {
        if (to - from >= 4 && !has_low_byte(to - 4)) {
            to -= 4;
            continue;
        }
        if (is_line_end(to[-1])) break;
        --to;
    }
    return to;
}

const char* find_open(const char* at, const char* end)
{
    const void* open = __builtin_memchr(at, '(', end - at);
    return open ? static_cast<const char*>(open) : end;
}

// Follows the log a block at a time and each line as its characters come,
// so that a line of any length, across any number of blocks, is judged whole
// without being stored: all that counts is whether the mark has been seen,
// and what lies between the first "(" and the ")" after it. Until a line's
// first "(" nothing else counts, so the scan goes from one "(" to the next
// and looks back from there for the start of its line: lines without one are
// passed over at the speed of a string scan. Once its parentheses are
// settled, the rest of a line goes four characters at a time to its end, so
// that a line of many "(" costs no search for each. The mark matters only for
// a line whose parentheses hold a time, so it is looked for once they do, or
// before the block that holds the line's start goes.
class LogScan {
public:
    explicit LogScan(LogTime& log_time) : log_time(log_time) {}

    void follow(const char* at, const char* end)
    {
        mark_from = at;
        while (at != end) {
            switch (stage) {
            case Stage::before_open: at = seek_first_open(at, end); break;
            case Stage::open: at = follow_parentheses(at, end); break;
            case Stage::closed:
            case Stage::passed_over: at = follow_to_line_end(at, end); break;
            }
        }
        if (stage == Stage::before_open || stage == Stage::open) follow_mark(mark_from, end);
    }
    // The last line needs no line end.
    void finish() { end_line(nullptr); }

private:
    enum class Stage : uint8_t {
        before_open,  // no "(" yet
        open,         // after the first "(": taking what it encloses
        closed,       // five or eight characters enclosed; the mark may still come
        passed_over,  // the line cannot qualify any more
    };

    const char* seek_first_open(const char* at, const char* end)
    {
        const char* open = find_open(at, end);
        const char* start = line_start(at, open);
        // The lines that ended before it had no chance left.
        if (start != at) start_line(start);
        if (open == end) return end;
        stage = Stage::open;
        return open + 1;
    }

    const char* follow_parentheses(const char* at, const char* end)
    {
        for (; at != end; ++at) {
            const char c = *at;
            if (c == ')') {
                close(at + 1);
                return at + 1;
            }
            if (is_line_end(c)) {
                start_line(at + 1);
                return at + 1;
            }
            if (between == time_of_day_length) {
                stage = Stage::passed_over;
                return at;
            }
            inside[between++] = c;
        }
        return end;
    }

    void close(const char* after)
    {
        if (between != hours_and_minutes_length && between != time_of_day_length) {
            stage = Stage::passed_over;
            return;
        }
        stage = Stage::closed;
        follow_mark(mark_from, after);
    }

    // The rest of a line whose parentheses are settled: a later "(" or ")"
    // changes nothing, only the mark may still count.
    const char* follow_to_line_end(const char* at, const char* end)
    {
        const char* line_end = find_line_end(at, end);
        if (stage == Stage::closed) follow_mark(at, line_end);
        if (line_end == end) return end;
        end_line(line_end + 1);
        return line_end + 1;
    }

    void end_line(const char* next_line)
    {
        if (stage == Stage::closed && mark_seen()) take_time();
        start_line(next_line);
    }

    void start_line(const char* start)
    {
        stage = Stage::before_open;
        mark_matched = 0;
        mark_from = start;
        between = 0;
    }

    bool mark_seen() const { return mark_matched == mark_length; }

    void follow_mark(const char* at, const char* end)
    {
        for (; at != end && !mark_seen(); ++at) {
            if (mark_matched == 0) {  // the mark can only begin at a "0"
                const void* zero = __builtin_memchr(at, '0', end - at);
                if (!zero) return;
                at = static_cast<const char*>(zero);
            }
            follow_mark(*at);
        }
    }
    void follow_mark(char c)
    {
        if (c == mark[mark_matched])
            ++mark_matched;
        else  // what still fits the mark's start: "000" ends in "00", "00 0" in "0"
            mark_matched = c != '0' ? 0 : mark_matched == 2 ? 2 : 1;
    }

    // Five characters, hh:mm, get the last three of the clock's time of the
    // moment, ":ss": the time taken has a time of day's length either way.
    void take_time()
    {
        constexpr uint16_t seconds_part = time_of_day_length - hours_and_minutes_length;
        __builtin_memcpy(log_time.chars, inside, between);
        if (between == hours_and_minutes_length) {
            char now[clock_text_room];
            const char* now_end = write_clock_text(now, dos::get_time());
            __builtin_memcpy(log_time.chars + hours_and_minutes_length, now_end - seconds_part, seconds_part);
        }
        log_time.length = time_of_day_length;
    }

    LogTime& log_time;
    Stage stage = Stage::before_open;
    uint8_t mark_matched = 0;
    uint8_t between = 0;
    char inside[time_of_day_length];
    // Where the mark was last followed to in the block, while it waits.
    const char* mark_from = nullptr;
};

// Whole blocks at a time: a DOS call per character would make a long log
// slow. At 4 KB a block takes the room that the program's code no longer
// needs: KALVOREN still asks DOS for about 14 KB, and half as many calls.
char block[4096];

}  // namespace

dos::Result scan_caller_log(dos::Handle log, LogTime& log_time)
{
    LogScan scan(log_time);
    for (;;) {
        const dos::Result read = dos::read(log, block, sizeof block);
        if (read.failed()) return read;
        if (read.value == 0) {
            scan.finish();
            return read;
        }
        scan.follow(block, block + read.value);
    }
}

#include "clock/caller_log.h"

#include "clock/clock_time.h"

namespace {

constexpr char mark[] = "00 / ";
constexpr uint16_t mark_length = sizeof mark - 1;
constexpr uint16_t hours_and_minutes = 5;
constexpr uint16_t hours_minutes_and_seconds = time_of_day_length;

// Follows one line a run of characters at a time, so that a line of any
// length is judged whole without being stored: all that counts is whether
// the mark has been seen, and what lies between the first "(" and the ")"
// after it. String scans skip to the only characters that can matter.
class LineScan {
public:
    void take(const char* run, uint16_t count)
    {
        follow_mark(run, count);
        follow_parentheses(run, count);
    }
    bool qualifies() const
    {
        return mark_matched == mark_length && parentheses == Parentheses::closed &&
               (between == hours_and_minutes || between == hours_minutes_and_seconds);
    }
    TextView time() const { return TextView(inside, between); }

private:
    void follow_mark(const char* run, uint16_t count)
    {
        for (uint16_t i = 0; i < count && mark_matched < mark_length; ++i) {
            if (mark_matched == 0) {  // the mark can only begin at a "0"
                const void* zero = __builtin_memchr(run + i, '0', count - i);
                if (!zero) return;
                i = static_cast<uint16_t>(static_cast<const char*>(zero) - run);
            }
            follow_mark(run[i]);
        }
    }
    void follow_mark(char c)
    {
        if (c == mark[mark_matched])
            ++mark_matched;
        else  // what still fits the mark's start: "000" ends in "00", "00 0" in "0"
            mark_matched = c != '0' ? 0 : mark_matched == 2 ? 2 : 1;
    }
    void follow_parentheses(const char* run, uint16_t count)
    {
        uint16_t i = 0;
        if (parentheses == Parentheses::before_open) {
            const void* open = __builtin_memchr(run, '(', count);
            if (!open) return;
            parentheses = Parentheses::open;
            i = static_cast<uint16_t>(static_cast<const char*>(open) - run) + 1;
        }
        for (; i < count && parentheses == Parentheses::open; ++i) {
            if (run[i] == ')')
                parentheses = Parentheses::closed;
            else if (between == hours_minutes_and_seconds)
                parentheses = Parentheses::too_far;
            else
                inside[between++] = run[i];
        }
    }

    enum class Parentheses : uint8_t { before_open, open, closed, too_far };
    uint16_t mark_matched = 0;
    Parentheses parentheses = Parentheses::before_open;
    uint16_t between = 0;
    char inside[hours_minutes_and_seconds] = {};
};

void take_time(const LineScan& line, LogTime& log_time)
{
    log_time.clear();
    TextView time = line.time();
    log_time.append(time.chars, time.length);
    if (time.length == hours_and_minutes) {
        ClockText now = clock_text(dos::get_time());
        log_time.append(now.chars + now.length - 3, 3);  // ":ss"
    }
}

// Whole blocks at a time: a DOS call per character would make a long log slow.
char block[2048];

constexpr char line_ends[] = {'\r', '\n'};

bool is_line_end(char c) { return c == line_ends[0] || c == line_ends[1]; }

}  // namespace

dos::Result scan_caller_log(dos::Handle log, LogTime& log_time)
{
    LineScan line;
    for (;;) {
        dos::Result read = dos::read(log, block, sizeof block);
        if (read.failed()) return read;
        if (read.value == 0) break;
        for (uint16_t i = 0; i < read.value;) {
            const uint16_t run = span_before(block + i, read.value - i, line_ends);
            line.take(block + i, run);
            i += run;
            if (i == read.value || !is_line_end(block[i])) continue;
            // A CR LF also ends an empty line between the two, which never qualifies.
            if (line.qualifies()) take_time(line, log_time);
            line = LineScan();
            ++i;
        }
    }
    if (line.qualifies()) take_time(line, log_time);
    return {0, dos::error::none};
}

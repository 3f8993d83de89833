#include "clock/caller_log.h"

#include "clock/clock_time.h"

namespace {

constexpr char mark[] = "00 / ";
constexpr uint16_t mark_length = sizeof mark - 1;
constexpr uint16_t hours_and_minutes = 5;
constexpr uint16_t hours_minutes_and_seconds = 8;

// Follows one line a character at a time, so that a line of any length is
// judged whole without being stored: all that counts is whether the mark has
// been seen, and what lies between the first "(" and the ")" after it.
class LineScan {
public:
    void take(char c)
    {
        follow_mark(c);
        follow_parentheses(c);
    }
    bool qualifies() const
    {
        return mark_matched == mark_length && parentheses == Parentheses::closed &&
               (between == hours_and_minutes || between == hours_minutes_and_seconds);
    }
    TextView time() const { return TextView(inside, between); }

private:
    void follow_mark(char c)
    {
        if (mark_matched == mark_length) return;
        if (c == mark[mark_matched])
            ++mark_matched;
        else  // what still fits the mark's start: "000" ends in "00", "00 0" in "0"
            mark_matched = c != '0' ? 0 : mark_matched == 2 ? 2 : 1;
    }
    void follow_parentheses(char c)
    {
        if (parentheses == Parentheses::before_open) {
            if (c == '(') parentheses = Parentheses::open;
        } else if (parentheses == Parentheses::open) {
            if (c == ')')
                parentheses = Parentheses::closed;
            else if (between == hours_minutes_and_seconds)
                parentheses = Parentheses::too_far;
            else
                inside[between++] = c;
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

}  // namespace

dos::Result scan_caller_log(dos::Handle log, LogTime& log_time)
{
    LineScan line;
    for (;;) {
        dos::Result read = dos::read(log, block, sizeof block);
        if (read.failed()) return read;
        if (read.value == 0) break;
        for (uint16_t i = 0; i < read.value; ++i) {
            char c = block[i];
            if (c != '\r' && c != '\n') {
                line.take(c);
                continue;
            }
            // A CR LF also ends an empty line between the two, which never qualifies.
            if (line.qualifies()) take_time(line, log_time);
            line = LineScan();
        }
    }
    if (line.qualifies()) take_time(line, log_time);
    return {0, dos::error::none};
}

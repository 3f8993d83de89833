// KALVOREN as a whole: any tail and any caller log, a clock at any time of
// day, a fault in opening or reading the log, a DOS that refuses the time.
// The run must end with the screen, the times set and the exit status that
// the rules give (clock_model.h). After a header, the input holds the tail
// up to its first CR and then the log.
#include "tests/fuzz/clock_check.h"

#include <algorithm>
#include <string>

#include "tests/fuzz/check.h"
#include "tests/fuzz/clock_model.h"

namespace {

using namespace fuzz;

constexpr size_t tail_size = 126;
constexpr int screen_columns = 80, screen_rows = 25;

LogFault decode_fault(uint8_t byte)
{
    static const uint16_t dos_errors[] = {2, 3, 4, 5, 6, 15, 32, 33, 1};
    static const uint16_t disk_faults[] = {0x00, 0x01, 0x02, 0x07, 0x0B, 0x0C};
    LogFault fault;
    fault.kind = static_cast<LogFault::Kind>(byte % 5);
    const bool disk = fault.kind == LogFault::open_disk_fault || fault.kind == LogFault::read_disk_fault;
    fault.code = disk ? disk_faults[byte / 5 % std::size(disk_faults)] : dos_errors[byte / 5 % std::size(dos_errors)];
    return fault;
}

struct Run {
    ClockScenario scenario;
    size_t read_fault_offset;  // within the log or at its end, where the last read covers it
    bool monochrome;
};

Run decode(Input& input)
{
    Run run;
    ClockScenario& s = run.scenario;
    s.time.hours = input.byte() % 24;
    s.time.minutes = input.byte() % 60;
    s.time.seconds = input.byte() % 60;
    s.time.hundredths = input.byte() % 100;
    s.seconds_per_read = input.byte() % 3;
    s.fault = decode_fault(input.byte());
    const uint16_t fault_offset = input.word();
    const uint8_t flags = input.byte();
    s.dos_refuses_time = flags & 1;
    s.log_exists = !(flags & 2);
    run.monochrome = flags & 4;
    const std::string rest = input.rest();
    const size_t tail_end = std::min(rest.find('\r'), rest.size());
    s.tail = rest.substr(0, std::min(tail_end, tail_size));
    s.log = tail_end < rest.size() ? rest.substr(tail_end + 1) : "";
    run.read_fault_offset = fault_offset % (s.log.size() + 1);
    return run;
}

void arrange(sim::Machine& pc, const Run& run)
{
    const ClockScenario& s = run.scenario;
    pc.set_monochrome(run.monochrome);
    pc.time = s.time;
    pc.seconds_per_read = s.seconds_per_read;
    pc.refuse_set_time = s.dos_refuses_time;
    pc.missing_drives = {s.missing_drive};
    pc.command_tail = s.tail;
    const std::string name = log_name_for_dos(s.tail);
    if (!s.log_exists || name.empty()) return;
    sim::File& log = pc.files[name];
    log.bytes = s.log;
    switch (s.fault.kind) {
    case LogFault::none: break;
    case LogFault::open_error: log.open_error = s.fault.code; break;
    case LogFault::open_disk_fault: log.open_disk_fault = s.fault.code; break;
    case LogFault::read_error:
        log.read_error = s.fault.code;
        log.read_fault_at = run.read_fault_offset;
        break;
    case LogFault::read_disk_fault:
        log.read_fault = s.fault.code;
        log.read_fault_at = run.read_fault_offset;
        break;
    }
}

// The model's lines as they stand on the screen: a long line runs on into
// the next row, and every row is blank after its text.
std::vector<std::string> screen_of(const std::vector<std::string>& lines)
{
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        size_t at = 0;
        do {
            rows.push_back(line.substr(at, screen_columns));
            at += screen_columns;
        } while (at < line.size());
    }
    rows.resize(screen_rows);
    for (std::string& row : rows) row.resize(screen_columns, ' ');
    return rows;
}

void expect_screen(const sim::Machine& pc, const ClockOutcome& outcome)
{
    const std::vector<std::string> rows = screen_of(outcome.lines);
    const std::string colours(screen_columns, static_cast<char>(outcome.attribute));
    for (int row = 0; row < screen_rows; ++row) {
        const std::string which = "screen row " + std::to_string(row);
        expect_equal(which.c_str(), pc.screen_row(row), rows[row]);
        expect_equal((which + "'s colours").c_str(), pc.screen_attributes(row), colours);
    }
}

}  // namespace

namespace fuzz {

void check_clock(const uint8_t* data, size_t size, const ProgramRun& run_program)
{
    Input input(data, size);
    const Run run = decode(input);
    const ClockOutcome outcome = clock_model(run.scenario);

    sim::Machine& pc = sim::pc();
    pc.reset();
    arrange(pc, run);
    expect_equal("the exit status", run_program(pc), outcome.status);
    expect_screen(pc, outcome);
    std::string times_set;
    for (dos::Time t : pc.times_set) times_set += time_text(t.hours, t.minutes, t.seconds) + " ";
    std::string times_expected;
    for (const std::string& t : outcome.times_set) times_expected += t + " ";
    expect_equal("the times set", times_set, times_expected);
    expect_equal("files left open", pc.open_handles(), 0);
}

}  // namespace fuzz

#include "relay/relay.h"

#include "pc/console.h"
#include "pc/serial.h"
#include "relay/end_relay.h"
#include "relay/error_report.h"
#include "relay/line_ending.h"
#include "relay/text_file.h"

namespace {

constexpr int16_t no_data_bits = 0, no_parity = 0, flow_control_none = 0;
constexpr int32_t speed_as_host_set = 0;

// A line and its CR LF go out as one text, which holds 32,767 characters at
// most: the join, not the line storage, refuses longer ones. A line that
// stands in the file's block with its CR LF is sent from there as it is.
static_assert(LineText::capacity == 32767);
LineText line_text;

// Sends a line break, then each line of the open file with its line ending,
// showing each line once it has gone to the caller.
Failure relay_lines()
{
    send_text(line_ending);
    for (;;) {
        bool at_end;
        Failure failure = test_end_of_file(at_end);
        if (failure != Failure::none || at_end) return failure;
        Line line;
        failure = read_line(line_text, line);
        if (failure != Failure::none) return failure;
        prepare_to_show(line.chars, line.length);
        if (line.line_ending_follows) {
            send_text(TextView(line.chars, line.length + 2));
        } else {
            if (!line_text.append(line_ending, 2)) return Failure::illegal_function_call;
            send_text(line_text);
        }
        show_line(line.chars, line.length);
    }
}

Failure open_and_relay(TextView file_name)
{
    Failure failure = open_text_file(file_name);
    return failure != Failure::none ? failure : relay_lines();
}

// The first failure is answered once by starting afresh from the first line.
void recover(TextView file_name)
{
    close_text_file();
    Failure failure = open_text_file(file_name);
    if (failure != Failure::none) report_error(failure, step::recovery);
    failure = relay_lines();
    if (failure != Failure::none) report_error(failure, step::relay);
}

}  // namespace

void relay_file(int16_t port_number, TextView file_name)
{
    open_serial_port(port_number, no_data_bits, no_parity, speed_as_host_set, flow_control_none);
    if (open_and_relay(file_name) != Failure::none) recover(file_name);
    end_relay();
}

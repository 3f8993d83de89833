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

// The next line by the slow way, which may read from DOS and refill the
// block or the storage that the line before still stands in: the console
// lets go of that text first.
Failure read_next_line(Line& line, bool& at_end, SideWork& while_sending)
{
    let_go_of_file_text(while_sending.cells);
    Failure failure = test_end_of_file(at_end, while_sending.ahead);
    if (failure == Failure::none && !at_end) failure = read_line(line_text, line, while_sending.ahead);
    return failure;
}

// The line as one text with its CR LF.
Failure join_line_ending(const Line& line, TextView& text)
{
    if (line.line_ending_follows) {
        text = TextView(line.chars, line.length + 2);
        return Failure::none;
    }
    if (!line_text.append(line_ending, 2)) return Failure::illegal_function_call;
    text = line_text;
    return Failure::none;
}

// Sends a line break, then each line of the open file with its line ending,
// handing each line to the console once it has gone to the caller; ends at
// the end of the file or at the first failure.
//
// The lines overlap, so that the UART is kept busy across each line's
// start: while a line goes out, the send loop writes the screen cells of the
// line before it and looks for the end of the line after it. Only what is
// left of that work, and the line's own start on the console (a scroll, the
// cursor, or gathering redirected output), are done between two lines. So a
// line is shown only once it has been handed to the line, and the cells of
// a line are all written before the next line takes its place on the screen.
Failure send_lines(SideWork& while_sending)
{
    send_text(line_ending, while_sending);
    for (;;) {
        Line line;
        if (!take_line_in_place(line, while_sending.ahead)) {
            bool at_end = false;
            Failure failure = read_next_line(line, at_end, while_sending);
            if (failure != Failure::none || at_end) return failure;
        }
        TextView text(line_ending);
        Failure failure = join_line_ending(line, text);
        if (failure != Failure::none) return failure;
        send_text(text, while_sending);
        finish_showing(while_sending.cells);
        begin_showing_line(text, while_sending);
    }
}

// One pass over the file. The console gets ready before the first line goes
// out, and however the pass ends, every line that went to the caller is
// shown before the relay goes on to a report or the end.
Failure relay_lines()
{
    SideWork while_sending{};
    get_ready_to_show_lines();
    Failure failure = send_lines(while_sending);
    show_everything_held(while_sending);
    return failure;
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

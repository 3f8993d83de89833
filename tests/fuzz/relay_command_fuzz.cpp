// SENDARO's command line: any tail gets the usage display, the error report,
// or a relay of the file it names on the port it names. The input is the
// tail as DOS hands it over: a CR ends it, and it holds 126 characters at
// most. The simulated PC has a file under whatever name the model expects.
// What follows the CR, if anything, is a burst the caller types: its first
// byte says before which of the port's register reads it arrives; the
// relay takes it, and leaves none of it in the UART.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/host_code_run.h"
#include "tests/fuzz/relay_oracle.h"

namespace {

using namespace fuzz;

constexpr size_t tail_size = 126;
const std::vector<char> missing_drives = {'B', 'Q'};
const std::string file_text = "HELLO\r\n";

// The tail without its leading blanks, up to a zero byte, in upper case.
std::string command_text(const std::string& tail)
{
    std::string text;
    for (size_t i = tail.find_first_not_of(' '); i < tail.size() && tail[i] != 0; ++i)
        text += tail[i] >= 'a' && tail[i] <= 'z' ? static_cast<char>(tail[i] - 'a' + 'A') : tail[i];
    return text;
}

// Characters 2 and 4 are commas, 1 and 3 are not.
bool well_formed(const std::string& text)
{
    return text.size() >= 4 && text[1] == ',' && text[3] == ',' && text[0] != ',' && text[2] != ',';
}

// The digits 1 to 4 name a port; every other character reads as a number
// that names none.
int port_of(char c) { return c >= '1' && c <= '4' ? c - '0' : 0; }

bool is_missing_drive(char letter)
{
    return std::find(missing_drives.begin(), missing_drives.end(), letter) != missing_drives.end();
}

// The message when the open of this name fails, or "" when it opens.
std::string open_failure(const std::string& name)
{
    if (name.empty()) return "Bad file name or number";
    const bool names_drive = name.size() >= 2 && name[1] == ':' && name[0] >= 'A' && name[0] <= 'Z';
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = name[i];
        const bool drive_colon = names_drive && i == 1;
        if (c < 32 || (std::strchr("\"+,:;<=>[]|*?", c) && !drive_colon)) return "Bad file name";
    }
    if (names_drive && is_missing_drive(name[0])) {
        const bool rooted = name.size() >= 3 && (name[2] == '\\' || name[2] == '/');
        // From the root on, DOS looks for a directory that is not there.
        return rooted ? "Path not found" : "Device unavailable";
    }
    return "";
}

void expect_nothing_done(const sim::Machine& pc)
{
    expect("no file was opened", pc.opened_names.empty());
    expect("no port was touched", pc.accesses.empty());
}

void expect_usage(const sim::Machine& pc)
{
    const std::string& shown = pc.stdout_text;
    expect("the first credit line begins with the version", shown.rfind("Sendaro v3.00 ", 0) == 0);
    const size_t first_end = shown.find(line_end);
    const size_t second_end = first_end == std::string::npos ? first_end : shown.find(line_end, first_end + 2);
    expect("two credit lines", second_end != std::string::npos);
    expect_equal("the usage display after its credit lines", shown.substr(second_end + 2),
                 std::string(line_end) + "Syntax error. Usage: SENDARO port,irq,filename" + line_end);
    expect_nothing_done(pc);
}

void expect_sent(sim::Machine& pc, int port, const std::string& bytes)
{
    for (int n = 1; n <= 4; ++n)
        expect_equal(("COM" + std::to_string(n) + "'s caller bytes").c_str(), pc.com(n).transmitted(),
                     n == port ? bytes : "");
}

void type_at_a_read(sim::Machine& pc, int port, const std::string& after_tail)
{
    if (!port || after_tail.empty()) return;
    sim::Uart& uart = pc.com(port);
    uart.before_read = [&uart, at = static_cast<uint8_t>(after_tail[0]), burst = after_tail.substr(1),
                        reads = size_t{0}](uint8_t) mutable {
        if (reads++ == at) uart.receive(burst.empty() ? std::string(1, '\0') : burst);
    };
}

void expect_relay(sim::Machine& pc, int port, const std::string& name)
{
    expect_equal("the names opened", pc.opened_names.size() == 1 ? pc.opened_names[0] : "(not one open)", name);
    expect_equal("the console", pc.stdout_text, file_text);
    expect_sent(pc, port, line_end + file_text);
    if (port == 0) expect("no port was touched", pc.accesses.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string tail(reinterpret_cast<const char*>(data), std::min(size, tail_size));
    const size_t tail_end = tail.find('\r');
    const std::string after_tail =
        tail_end == std::string::npos ? "" : std::string(reinterpret_cast<const char*>(data) + tail_end + 1, size - tail_end - 1);
    tail.resize(std::min(tail.size(), tail_end));
    const std::string text = command_text(tail);
    const std::string name = well_formed(text) ? text.substr(4) : "";

    sim::Machine& pc = sim::pc();
    pc.reset();
    pc.missing_drives = missing_drives;
    if (well_formed(text) && open_failure(name).empty()) pc.files[name].bytes = file_text;
    if (well_formed(text)) type_at_a_read(pc, port_of(text[0]), after_tail);
    run_relay(pc, tail, run_host_code);
    for (int n = 1; n <= 4; ++n)
        expect_equal(("COM" + std::to_string(n) + "'s received bytes left").c_str(), pc.com(n).held_bytes(), "");

    if (!well_formed(text)) {
        expect_usage(pc);
    } else if (text[0] == '%' || text[2] == '%') {
        expect_report(pc.stdout_text, 0, "Type mismatch", 4);
        expect_nothing_done(pc);
    } else if (const std::string failure = open_failure(name); !failure.empty()) {
        expect_report(pc.stdout_text, 0, failure, 5);
        expect_sent(pc, port_of(text[0]), "");
    } else {
        expect_relay(pc, port_of(text[0]), name);
    }
    return 0;
}

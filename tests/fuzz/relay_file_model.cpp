// The relay by its rules: one pass over the file, and one recovery that
// starts afresh from the first line after the first failure.
#include "tests/fuzz/relay_file_model.h"

#include "pc/dos_services.h"
#include "tests/fuzz/check.h"

namespace fuzz {

namespace {

// The longest text the program keeps: a line with its CR LF joined to it
// (32,767 characters, the program's choice of text storage).
constexpr size_t text_storage = 32767;
constexpr int carriage_return = 13, line_feed = 10, ctrl_z = 26;
const std::string crlf = "\r\n";

std::string disk_fault_message(uint16_t code)
{
    switch (code) {
    case dos::disk_fault::drive_not_ready: return "Disk not ready";
    case dos::disk_fault::unknown_media: return "Disk-media error";
    case dos::disk_fault::unknown_unit: return "Device unavailable";
    case dos::disk_fault::sharing_violation:
    case dos::disk_fault::lock_violation: return "Permission denied";
    default: return "Device I/O error";
    }
}

bool is_sharing_error(uint16_t code)
{
    return code == dos::error::sharing_violation || code == dos::error::lock_violation;
}

std::string open_error_message(uint16_t code)
{
    if (is_sharing_error(code)) return "Permission denied";
    switch (code) {
    // A drive that is not there, named before its root: no directory to look in.
    case dos::error::path_not_found:
    case dos::error::invalid_drive: return "Path not found";
    case dos::error::access_denied: return "Path/File access error";
    default: return "File not found";
    }
}

std::string read_error_message(uint16_t code)
{
    return is_sharing_error(code) ? "Permission denied" : "Path/File access error";
}

// A failure the relay meets: its message, empty for none.
struct Failure {
    std::string message;
    bool ends_program = false;  // DOS ends the program itself
    bool failed() const { return !message.empty(); }
};

// The fault strikes: the failure it is, and it is gone if it strikes once.
Failure strike(Fault& fault, std::string (*dos_error_message)(uint16_t), bool dos_ends_on_disk_fault)
{
    const bool disk = fault.kind == Fault::disk_fault;
    Failure failure{disk ? disk_fault_message(fault.code) : dos_error_message(fault.code),
                    disk && dos_ends_on_disk_fault};
    if (fault.once) fault.kind = Fault::none;
    return failure;
}

Failure open_file(FileScenario& scenario)
{
    if (scenario.open_fault.kind == Fault::none) return {};
    return strike(scenario.open_fault, open_error_message, scenario.dos_ends_on_disk_fault);
}

// The open file as DOS hands it over: the program asks for more only when
// it needs a byte it has not got, and each read gives what its limit allows.
class DosFile {
public:
    explicit DosFile(FileScenario& scenario) : scenario_(scenario) {}

    // Appends the next read's bytes (none at the end of the file).
    Failure read(std::string& into)
    {
        expect("the read limits last", reads_ < scenario_.read_limits.size());
        const size_t limit = scenario_.read_limits[reads_++];
        const size_t fault_at = scenario_.read_fault_offset;
        if (scenario_.read_fault.kind != Fault::none && fault_at >= position_ && fault_at < position_ + limit)
            return strike(scenario_.read_fault, read_error_message, scenario_.dos_ends_on_disk_fault);
        const std::string piece = scenario_.bytes.substr(std::min(position_, scenario_.bytes.size()), limit);
        into += piece;
        position_ += piece.size();
        return {};
    }

private:
    FileScenario& scenario_;
    size_t position_ = 0;
    size_t reads_ = 0;
};

// The line rules over what DOS hands over.
class LineReader {
public:
    explicit LineReader(FileScenario& scenario) : file_(scenario) {}

    // The next byte that counts, or -1 at the end of the file: zero bytes
    // are passed over as if absent, and a Ctrl-Z ends the file for good.
    Failure peek(int& byte)
    {
        for (;;) {
            if (next_ == bytes_.size() && !ended_) {
                const size_t before = bytes_.size();
                if (Failure failure = file_.read(bytes_); failure.failed()) return failure;
                ended_ = bytes_.size() == before;
            }
            byte = next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_]) : -1;
            if (byte == ctrl_z) {
                bytes_.resize(next_);
                ended_ = true;
                byte = -1;
            }
            if (byte != 0) return {};
            ++next_;
        }
    }

    // A CR ends the line and takes a LF right after it along; other line
    // feeds are text, and so is a CR right after one of them.
    Failure read_line(std::string& line)
    {
        line.clear();
        bool after_text_line_feed = false;
        for (;;) {
            int byte;
            if (Failure failure = peek(byte); failure.failed() || byte < 0) return failure;
            ++next_;
            if (byte == carriage_return && !after_text_line_feed) break;
            after_text_line_feed = byte == line_feed;
            if (line.size() == text_storage) return {"Out of string space"};
            line += static_cast<char>(byte);
        }
        int byte;
        Failure failure = peek(byte);
        if (!failure.failed() && byte == line_feed) ++next_;
        return failure;
    }

private:
    DosFile file_;
    std::string bytes_;  // all that DOS has handed over since the open
    size_t next_ = 0;
    bool ended_ = false;
};

// From the first line break to the end of the freshly opened file.
Failure relay_lines(FileScenario& scenario, RelayOutcome& outcome)
{
    outcome.texts.push_back(crlf);
    LineReader reader(scenario);
    for (;;) {
        int byte;
        if (Failure failure = reader.peek(byte); failure.failed() || byte < 0) return failure;
        std::string line;
        if (Failure failure = reader.read_line(line); failure.failed()) return failure;
        if (line.size() + crlf.size() > text_storage) return {"Illegal function call"};
        outcome.texts.push_back(line + crlf);
        outcome.lines.push_back({line, outcome.texts.size()});
    }
}

Failure open_and_relay(FileScenario& scenario, RelayOutcome& outcome)
{
    Failure failure = open_file(scenario);
    return failure.failed() ? failure : relay_lines(scenario, outcome);
}

}  // namespace

RelayOutcome relay_model(FileScenario scenario)
{
    RelayOutcome outcome;
    const Failure first = open_and_relay(scenario, outcome);
    if (!first.failed() || first.ends_program) return outcome;
    Failure recovery = open_file(scenario);
    int step = 5;
    if (!recovery.failed()) {
        recovery = relay_lines(scenario, outcome);
        step = 6;
    }
    if (recovery.failed() && !recovery.ends_program) {
        outcome.report_message = recovery.message;
        outcome.report_step = step;
    }
    return outcome;
}

}  // namespace fuzz

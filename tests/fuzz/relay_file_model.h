#pragma once
// What SENDARO makes of a file, by the rules alone: the texts it hands to
// the serial line, the lines it shows, and the report it ends with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A DOS error code or a disk fault code, striking once or every time.
struct Fault {
    enum Kind : uint8_t { none, dos_error, disk_fault } kind = none;
    uint16_t code = 0;
    bool once = false;
};

struct FileScenario {
    std::string bytes;
    // The n-th read after each open gives at most read_limits[n] bytes; the
    // list is longer than any open can use.
    std::vector<uint16_t> read_limits;
    Fault open_fault;
    Fault read_fault;            // strikes the read whose bytes would cover...
    size_t read_fault_offset = 0;  // ...this offset of the file
    bool dos_ends_on_disk_fault = false;  // as DOS 3.10 and later may: no recovery, no report
};

struct ShownLine {
    std::string text;
    size_t texts_sent;  // how many texts had gone to the serial line when it was shown
};

struct RelayOutcome {
    std::vector<std::string> texts;  // each handed to the serial line in one piece, in order
    std::vector<ShownLine> lines;    // each shown on the console, in order
    std::string report_message;      // empty when the run ends without a report
    int report_step = 0;
};

RelayOutcome relay_model(FileScenario scenario);

}  // namespace fuzz

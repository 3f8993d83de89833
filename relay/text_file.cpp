#include "relay/text_file.h"

#include "pc/dos.h"
#include "pc/files.h"

namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_file_mark = 26;  // Ctrl-Z
constexpr uint16_t block_size = 8192;

struct OpenFile {
    bool open;
    bool ended;  // no byte left to read from DOS, or a Ctrl-Z met
    dos::Handle handle;
    uint16_t next;
    uint16_t filled;
    char block[block_size];
};

OpenFile file;

bool is_drive_letter(char c) { return c >= 'A' && c <= 'Z'; }

bool is_bad_name_character(TextView name, uint16_t position)
{
    const char c = name.chars[position - 1];
    if (static_cast<unsigned char>(c) < 32) return true;
    switch (c) {
    case ':': return position != 2 || !is_drive_letter(name.chars[0]);  // only as a drive's colon
    case '"': case '+': case ',': case ';': case '<': case '=': case '>':
    case '[': case ']': case '|': case '*': case '?': return true;
    default: return false;
    }
}

// DOS would answer these names with "not found", so they are told apart here.
Failure check_name(TextView name)
{
    if (name.length == 0) return Failure::bad_file_name_or_number;
    for (uint16_t i = 0; i < name.length; ++i)
        if (is_bad_name_character(name, i + 1)) return Failure::bad_file_name;
    const bool names_drive = name.length >= 2 && name.chars[1] == ':' && is_drive_letter(name.chars[0]);
    const bool rooted = name.length >= 3 && (name.chars[2] == '\\' || name.chars[2] == '/');
    if (names_drive && !rooted && !dos::drive_exists(name.chars[0])) return Failure::device_unavailable;
    return Failure::none;
}

// Makes sure a byte is waiting unless the file has ended.
Failure fill_block()
{
    if (file.next < file.filled || file.ended) return Failure::none;
    dos::Result result = dos::read(file.handle, file.block, block_size);
    Failure failure = failure_of_read(result);
    if (failure != Failure::none) return failure;
    file.next = 0;
    file.filled = result.value;
    file.ended = result.value == 0;
    return Failure::none;
}

// The next byte, or -1 at the end of the file; a Ctrl-Z ends the file for good.
// Zero bytes are passed over here, before any line rule looks at what comes
// next, so that each rule reads the file as if they had never been in it: a
// line feed after CR NUL still belongs to the CR, and zeros at the end of the
// file leave nothing to read.
Failure peek_byte(int& byte)
{
    for (;;) {
        Failure failure = fill_block();
        if (failure != Failure::none) return failure;
        byte = file.ended ? -1 : static_cast<unsigned char>(file.block[file.next]);
        if (byte != 0) break;
        ++file.next;
    }
    if (byte == end_of_file_mark) {
        file.ended = true;
        byte = -1;
    }
    return Failure::none;
}

constexpr char special_bytes[] = {carriage_return, line_feed, 0, end_of_file_mark};

// Copies the ordinary bytes that stand next in the block straight into the
// line, the relay's hot path; returns how many, or -1 when they do not fit.
int take_ordinary_bytes(LineText& line)
{
    const char* const from = file.block + file.next;
    const uint16_t count = span_before(from, file.filled - file.next, special_bytes);
    const bool fits = line.append(from, count);
    file.next += count;
    return fits ? count : -1;
}

}  // namespace

Failure open_text_file(TextView name)
{
    Failure failure = check_name(name);
    if (failure != Failure::none) return failure;
    dos::Result result = open_file_for_reading(name);
    failure = failure_of_open(result);
    if (failure != Failure::none) return failure;
    file.open = true;
    file.ended = false;
    file.handle = result.value;
    file.next = file.filled = 0;
    return Failure::none;
}

Failure test_end_of_file(bool& at_end)
{
    int byte = -1;
    Failure failure = peek_byte(byte);
    at_end = byte < 0;
    return failure;
}

Failure read_line(LineText& line)
{
    line.clear();
    bool after_line_feed = false;  // a CR right after a line feed is text too
    for (;;) {
        const int ordinary = take_ordinary_bytes(line);
        if (ordinary < 0) return Failure::out_of_string_space;
        if (ordinary > 0) after_line_feed = false;
        int byte;
        Failure failure = peek_byte(byte);
        if (failure != Failure::none || byte < 0) return failure;
        ++file.next;
        if (byte == carriage_return && !after_line_feed) break;
        after_line_feed = byte == line_feed;
        if (!line.append(static_cast<char>(byte))) return Failure::out_of_string_space;
    }
    int byte;
    Failure failure = peek_byte(byte);
    if (failure == Failure::none && byte == line_feed) ++file.next;
    return failure;
}

void close_text_file()
{
    if (!file.open) return;
    dos::close(file.handle);
    file.open = false;
}

#include "relay/text_file.h"

#include "pc/dos_services.h"
#include "pc/files.h"
// skip_at_least<Floor> and copy_in_words: each target's own string scan and
// copy, found on its include path.
#include "text_scan.h"

namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_file_mark = 26;  // Ctrl-Z
constexpr uint16_t block_size = 8192;

struct OpenFile {
    bool open;
    bool ended;  // no byte left to read from DOS, or a Ctrl-Z met
    dos::Handle handle;
    const char* next;  // the next byte to read in the block
    const char* end;   // of the block's filled part
    // The filled part of the block is followed by a zero byte, which ends
    // every scan there, and by three more bytes: four bytes read from any
    // place up to that zero are in the block.
    char block[block_size + 4];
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

// The block's first `filled` bytes are to be read from its start.
void set_filled(uint16_t filled)
{
    file.next = file.block;
    file.end = file.block + filled;
    file.block[filled] = 0;
}

// Makes sure a byte is waiting unless the file has ended.
Failure fill_block()
{
    if (file.next < file.end || file.ended) return Failure::none;
    dos::Result result = dos::read(file.handle, file.block, block_size);
    Failure failure = failure_of_read(result);
    if (failure != Failure::none) return failure;
    set_filled(result.value);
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
        byte = file.ended ? -1 : static_cast<unsigned char>(*file.next);
        if (byte != 0) break;
        ++file.next;
    }
    if (byte == end_of_file_mark) {
        file.ended = true;
        byte = -1;
    }
    return Failure::none;
}

// The first CR, LF, zero byte or Ctrl-Z from `from` on in the block: where
// its ordinary bytes end, at the zero after the filled part at the latest.
// The relay's hot path. Each of them is below 1Bh, so runs of bytes from 1Bh
// up are passed over by the target's string scan.
const char* ordinary_end(const char* from)
{
    for (const char* at = from;; ++at) {  // past a control character that is text, a tab say
        at = skip_at_least<end_of_file_mark + 1>(at);
        const char c = *at;
        if (c == carriage_return || c == line_feed || c == 0 || c == end_of_file_mark) return at;
    }
}

// The look ahead for the end of the line at `next`: the rest of the block is
// there to look at, up to the zero after it.
void look_ahead_from(const char* next, LookAhead& ahead)
{
    ahead = {next, file.end, in_each_byte(end_of_file_mark + 1)};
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
    set_filled(0);
    return Failure::none;
}

Failure test_end_of_file(bool& at_end, LookAhead& ahead)
{
    // Between two lines of a block the answer is in the next byte.
    if (file.next < file.end) {
        const char next = *file.next;
        if (next != 0 && next != end_of_file_mark) {
            at_end = false;
            return Failure::none;
        }
    }
    ahead = {};
    int byte = -1;
    Failure failure = peek_byte(byte);
    at_end = byte < 0;
    return failure;
}

namespace {

// A line that the block cannot give in place: read into the storage, the
// `ordinary` bytes that stand next already counted.
Failure read_line_into(LineText& storage, Line& line, uint16_t ordinary, LookAhead& ahead)
{
    storage.clear();
    bool after_line_feed = false;  // a CR right after a line feed is text too
    for (;;) {
        const bool fits = storage.append<copy_in_words>(file.next, ordinary);
        file.next += ordinary;
        if (!fits) return Failure::out_of_string_space;
        if (ordinary > 0) after_line_feed = false;
        int byte;
        Failure failure = peek_byte(byte);
        if (failure != Failure::none) return failure;
        if (byte < 0) break;
        ++file.next;
        if (byte == carriage_return && !after_line_feed) {
            failure = peek_byte(byte);
            if (failure != Failure::none) return failure;
            if (byte == line_feed) ++file.next;
            break;
        }
        after_line_feed = byte == line_feed;
        if (!storage.append(static_cast<char>(byte))) return Failure::out_of_string_space;
        ordinary = static_cast<uint16_t>(ordinary_end(file.next) - file.next);
    }
    line = {storage.chars, storage.length, false};
    look_ahead_from(file.next, ahead);
    return Failure::none;
}

}  // namespace

// The line in place when it is one; if not, the look ahead ends where the
// scan for its end got, the scan done. Where the look ahead got to is known
// to come before the line's end: the scan goes on from there, if it did not
// end on the CR. A look ahead never gets past the block's filled part, and
// the zero after that part is neither CR nor LF, so a CR LF found lies wholly
// in the block.
bool take_line_in_place(Line& line, LookAhead& ahead)
{
    const char* const from = file.next;
    const char* at = ahead.from > from ? ahead.from : from;
    if (*at != carriage_return) at = ordinary_end(at);
    if (at[0] != carriage_return || at[1] != line_feed) {
        ahead = {at, nullptr, 0};
        return false;
    }
    line = {from, static_cast<uint16_t>(at - from), true};
    file.next = at + 2;
    look_ahead_from(file.next, ahead);
    return true;
}

// After a failed take the look ahead stands where the line's ordinary bytes
// end, unless a block read since has forgotten it.
Failure read_line(LineText& storage, Line& line, LookAhead& ahead)
{
    const char* const from = file.next;
    const uint16_t ordinary = static_cast<uint16_t>((ahead.from ? ahead.from : ordinary_end(from)) - from);
    return read_line_into(storage, line, ordinary, ahead);
}

void close_text_file()
{
    if (!file.open) return;
    dos::close(file.handle);
    file.open = false;
}

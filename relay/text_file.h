#pragma once
#include "pc/side_work.h"
#include "pc/text.h"
#include "relay/failure.h"

// The text file that the relay reads: one file open at a time, read in
// blocks. A carriage return ends a line and takes one line feed after it
// along; other line feeds are text, Ctrl-Z ends the file. Zero bytes vanish
// before any of these rules looks, as if they had never been in the file.

// Room for one line and the CR LF joined to it: the longest text there is.
using LineText = Text<32767>;

Failure open_text_file(TextView name);
// True when nothing but zero bytes is left before the end of the file or a
// Ctrl-Z; reads ahead but consumes nothing. A block read here forgets
// `ahead` (below): what it vouched for stood in the block before.
Failure test_end_of_file(bool& at_end, LookAhead& ahead);
// The next line: its characters stand either in `storage` or, when the whole
// line and its CR LF lie in the block that was read, in the block itself,
// which then holds the text to send as it is (line_ending_follows).
struct Line {
    const char* chars;
    uint16_t length;
    bool line_ending_follows;  // CR LF stand right after the characters
};
// Each byte of a line is scanned once: here, or by `ahead` while the line
// before went out. Both reads arm `ahead` for the line after the one they
// give, over what stands in the block; it stays good until the next read.
//
// The common line, wholly in the block, ended by CR LF and with nothing in it
// for the line rules to act on, taken where it stands. False, with nothing
// consumed, for any other line: that one takes read_line, which goes on
// from where this one's scan got (kept in `ahead`). Reads nothing from DOS
// and leaves the block and the storage as they are.
bool take_line_in_place(Line& line, LookAhead& ahead);
// Any line, into the storage; also reads from DOS.
Failure read_line(LineText& storage, Line& line, LookAhead& ahead);
// Closing a file that is not open is no failure.
void close_text_file();

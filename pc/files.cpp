/*
 * Copies a counted name into a zero-terminated buffer, opens it through DOS and passes on only
 * non-device handles.
 */
#include "pc/files.h"

dos::Result open_file_for_reading(TextView name)
{
    char zero_terminated[dos::command_tail_size + 1];
    // A 127-character name still fits the 128-byte buffer, whose last byte takes the zero.
    if (name.length >= sizeof zero_terminated) return {0, dos::error::path_not_found};
    __builtin_memcpy(zero_terminated, name.chars, name.length);
    zero_terminated[name.length] = 0;

    dos::Result opened = dos::open_for_reading(zero_terminated);
    if (opened.failed() && opened.value != 0) dos::close(opened.value);
    if (opened.failed()) return {0, opened.error};
    if (dos::is_device(opened.value)) {
        dos::close(opened.value);
        return {0, dos::error::access_denied};
    }
    return opened;
}

#include "pc/files.h"

dos::Result open_file_for_reading(const char* zero_terminated_name)
{
    dos::Result opened = dos::open_for_reading(zero_terminated_name);
    if (opened.failed() && opened.value != 0) dos::close(opened.value);
    if (opened.failed()) return {0, opened.error};
    if (dos::is_device(opened.value)) {
        dos::close(opened.value);
        return {0, dos::error::access_denied};
    }
    return opened;
}

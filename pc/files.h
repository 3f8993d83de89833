#pragma once
#include "pc/dos_services.h"
#include "pc/text.h"

// Opens the file that a program reads. A character device (CON, NUL, AUX ...)
// is closed again and refused as access denied: NUL need not ever end, and
// CON would read the local keyboard. A handle that comes with a disk fault
// (one that DOS before 3.10 could only be told to ignore) is closed too. A
// name longer than a command tail can hold is a path DOS would not find.
dos::Result open_file_for_reading(TextView name);

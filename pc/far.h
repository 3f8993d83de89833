#pragma once
#include <stdint.h>

// Memory outside the program's own segment: the BIOS data area and the text
// screen. Each target's far_memory.h, on its include path, defines:
//   far_read8, far_read16: a byte or a word at segment:offset;
//   far_fill16: count words of one value from offset on;
//   far_write_cells: count character cells, each character with the same
//   attribute byte;
//   far_write_words, far_read_words: count words to or from near memory.
#include "far_memory.h"

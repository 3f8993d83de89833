#pragma once
// Port I/O and the interrupt flag on the simulated PC, which records every
// access (pc/sim/platform.cpp).
#include <stdint.h>

#include "pc/side_work.h"
#include "pc/uart_registers.h"
#include "far_memory.h"
#include "text_scan.h"

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
void disable_interrupts();
void enable_interrupts();

// The serial kit's send loop on the simulated PC: each register access
// goes through in8 and out8, so that it is recorded. Each look at a busy
// UART does a step of the side work, as the real loop does.
inline void side_work_step(SideWork& side)
{
    CellRun& cells = side.cells;
    if (cells.count > 0) {
        const uint16_t step = cells.count >= 4 ? 4 : 1;
        put_cells(cells.to, cells.chars, step, cells.attribute);
        cells.chars += step;
        cells.to += step;
        cells.count -= step;
        return;
    }
    LookAhead& ahead = side.ahead;
    if (ahead.from < ahead.until) {
        for (int i = 0; i < 4; ++i)
            if (static_cast<uint8_t>(ahead.from[i]) < static_cast<uint8_t>(ahead.floor_in_each_byte)) {
                ahead.from += i;
                ahead.until = nullptr;
                return;
            }
        ahead.from += 4;
        return;
    }
    PaintRun& paint = side.paint;
    if (paint.count == 0) return;
    far_write_words(paint.segment, paint.offset, paint.from, 2);
    paint.offset += 4;
    paint.count -= 2;
    paint.from += 2;
    if (paint.from == paint.ring_end) paint.from = paint.ring_start;
}

inline uint16_t uart_send(uint16_t base, const char* chars, uint16_t count, const uint8_t& carrier_mask,
                          SideWork& side)
{
    uint16_t sent = 0;
    while (sent < count) {
        if (!((in8(base + uart::modem_status) | carrier_mask) & uart::carrier)) break;
        if (in8(base + uart::line_status) & uart::holding_empty)
            out8(base + uart::data, chars[sent++]);
        else
            side_work_step(side);
    }
    return sent;
}

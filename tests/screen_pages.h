#pragma once
// The colour adapter's display pages, for tests of programs that must write
// to the active one only.
#include <string>

#include "pc/sim/machine.h"

namespace screen_pages {

inline uint16_t bios_word(sim::Machine& pc, uint16_t offset)
{
    return static_cast<uint16_t>(pc.bios_data(offset) | pc.bios_data(offset + 1) << 8);
}

inline bool on_active_page(sim::Machine& pc, size_t video_offset)
{
    const size_t start = bios_word(pc, bios::data::page_offset);
    return video_offset >= start && video_offset < start + bios_word(pc, bios::data::page_size);
}

constexpr size_t video_bytes = 0x8000;

// Every cell of video memory outside the active page, and the cursor of
// each other page, set apart from anything a program writes.
inline void mark_outside_active_page(sim::Machine& pc)
{
    uint8_t* video = &pc.byte_at(bios::colour_segment, 0);
    for (size_t at = 0; at < video_bytes; at += 2)
        if (!on_active_page(pc, at)) {
            video[at] = static_cast<uint8_t>('a' + at / 4096);
            video[at + 1] = 0x5A;
        }
    for (int page = 0; page < 8; ++page)
        if (page != pc.bios_data(bios::data::active_page)) pc.set_page_cursor(page, 5 + page, 3);
}

inline void show_page(sim::Machine& pc, int page)
{
    pc.set_active_page(page);
    mark_outside_active_page(pc);
}

// What a program that writes to the active page only leaves as it was: the
// cells of the other pages, then their cursors.
inline std::string outside_active_page(sim::Machine& pc)
{
    const uint8_t* video = &pc.byte_at(bios::colour_segment, 0);
    std::string outside;
    for (size_t at = 0; at < video_bytes; ++at)
        if (!on_active_page(pc, at)) outside += static_cast<char>(video[at]);
    for (int page = 0; page < 8; ++page)
        if (page != pc.bios_data(bios::data::active_page))
            outside += std::to_string(bios_word(pc, bios::data::cursors + 2 * page)) + " ";
    return outside;
}

}  // namespace screen_pages

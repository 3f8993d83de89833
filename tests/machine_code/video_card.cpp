// The VGA card's registers.
#include "tests/machine_code/video_card.h"

namespace machine_code {

namespace {

// Keeps the VGA's registers as stored bytes, so that most reads return the last write. An index
// written to its port lands in the plain port array, and an access to the data port one above
// looks it up there to pick the register. The attribute port, the palette and the input status
// carry state of their own, because the same port means something else from one access to the
// next.
constexpr uint16_t first_port = 0x3B0;
constexpr uint16_t attribute_port = 0x3C0, attribute_read = 0x3C1, input_status_0 = 0x3C2, palette_read_index = 0x3C7,
                   palette_write_index = 0x3C8, palette_data = 0x3C9, misc_output_read = 0x3CC,
                   misc_output_write = 0x3C2, mono_status = 0x3BA, colour_status = 0x3DA;
// The pairs: index port, then data port one above it.
constexpr uint16_t sequencer = 0x3C4, graphics = 0x3CE, mono_crtc = 0x3B4, colour_crtc = 0x3D4;
constexpr uint8_t display_enable_off = 0x01, vertical_retrace = 0x08;

// The VGA's own ports; the Bochs ones read 0 and take nothing.
bool is_vga(uint16_t port) { return port >= first_port && port <= 0x3DF; }

}  // namespace

// Takes only the data ports that in and out list; any other would fall to file 2. The CRTC
// addresses share registers but not the index: one written at 3D4h counts for 3D5h, not for 3B5h.
uint8_t& VideoCard::indexed(uint16_t data_port)
{
    const uint16_t index_port = data_port - 1;
    const int file = index_port == sequencer ? 0 : index_port == graphics ? 1 : 2;  // both CRTC addresses share one
    return indexed_[file][ports_[index_port - first_port]];
}

uint8_t VideoCard::in(uint16_t port)
{
    if (!is_vga(port)) return 0;  // no Bochs display interface
    switch (port) {
    case attribute_port: return ports_[attribute_port - first_port];
    case attribute_read: return indexed_[3][ports_[attribute_port - first_port] & 0x1F];
    case input_status_0: return 0;
    case misc_output_read: return ports_[misc_output_write - first_port];
    case palette_data: {
        // Wraps past the end: index 255 starts at entry 765, and the fourth read gives 768 % 768 =
        // 0.
        const uint8_t component = palette_[palette_read_ % palette_.size()];
        ++palette_read_;
        return component;
    }
    case mono_status:
    case colour_status:
        // A read also sets the attribute controller to take an index next.
        attribute_takes_data_ = false;
        // Both bits flip together from 0, so reads give 09h, 00h, 09h, and a loop waiting for
        // either level ends by its second read.
        input_status_ ^= display_enable_off | vertical_retrace;
        return input_status_;
    case sequencer + 1:
    case graphics + 1:
    case mono_crtc + 1:
    case colour_crtc + 1: return indexed(port);
    default: return ports_[port - first_port];
    }
}

void VideoCard::out(uint16_t port, uint8_t value)
{
    if (!is_vga(port)) return;
    switch (port) {
    case attribute_port:
        if (attribute_takes_data_)
            indexed_[3][ports_[attribute_port - first_port] & 0x1F] = value;
        else
            ports_[attribute_port - first_port] = value;
        attribute_takes_data_ = !attribute_takes_data_;
        return;
    case palette_read_index: palette_read_ = value * 3u; return;
    case palette_write_index: palette_write_ = value * 3u; return;
    case palette_data: palette_[palette_write_++ % palette_.size()] = value; return;
    case sequencer + 1:
    case graphics + 1:
    case mono_crtc + 1:
    case colour_crtc + 1: indexed(port) = value; return;
    default: ports_[port - first_port] = value;
    }
}

}  // namespace machine_code

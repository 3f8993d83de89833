#pragma once
// The VGA card's ports as a VGA BIOS touches them, kept as plain registers:
// each index/data pair reads back what was written, the attribute
// controller takes index and data in turn on one port, and the input status
// ports show the retrace bits changing at each read, so that a loop waiting
// for retrace ends. No picture is made: the screen is the text in video
// memory, which the simulated PC reads.
#include <array>
#include <cstdint>

namespace machine_code {

class VideoCard {
public:
    // The VGA's ports; the Bochs display interface's (1CEh, 1CFh, a word at
    // a time), which the VGA BIOS probes and finds absent; and the Bochs
    // debug port (500h), where it writes its banner.
    static bool answers(uint16_t port)
    {
        return (port >= 0x3B0 && port <= 0x3DF) || (port >= 0x1CE && port <= 0x1D0) || port == 0x500;
    }
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);

private:
    uint8_t& indexed(uint16_t data_port);  // the register that the pair's index selects

    std::array<uint8_t, 0x30> ports_{};  // what was last written at 3B0h + n, the indexes among them
    std::array<std::array<uint8_t, 256>, 4> indexed_{};  // sequencer, graphics, CRTC, attribute
    std::array<uint8_t, 256 * 3> palette_{};
    unsigned palette_write_ = 0, palette_read_ = 0;  // the colour and component next
    bool attribute_takes_data_ = false;
    uint8_t input_status_ = 0;
};

}  // namespace machine_code

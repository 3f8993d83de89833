#pragma once
// A host's driver for a COM port, as real code in the emulated memory (built
// from host_driver.S): its counters are read back from memory.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

class HostDriver {
public:
    static constexpr uint16_t segment = 0x0060;

    // Places the driver for the UART at base and points the vector at it.
    HostDriver(sim::Machine& pc, uint16_t base, uint8_t vector) : pc_(pc)
    {
        std::ifstream file(HOST_DRIVER_IMAGE, std::ios::binary);
        if (!file) throw std::runtime_error("cannot read " HOST_DRIVER_IMAGE);
        const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
        for (size_t i = 0; i < image.size(); ++i) pc.byte_at(segment, i) = static_cast<uint8_t>(image[i]);
        set_word(base_offset, base);
        pc.vectors[vector] = FarPtr{0, segment};
    }

    int calls() const { return word(4); }
    int received() const { return word(6); }
    int transmit_ready() const { return word(8); }
    uint8_t last_byte() const { return static_cast<uint8_t>(word(10)); }
    static bool runs_at(FarPtr at) { return at.segment == segment; }

private:
    static constexpr uint16_t base_offset = 2;
    int word(uint16_t offset) const { return pc_.byte_at(segment, offset) | pc_.byte_at(segment, offset + 1) << 8; }
    void set_word(uint16_t offset, uint16_t value)
    {
        pc_.byte_at(segment, offset) = value & 0xFF;
        pc_.byte_at(segment, offset + 1) = value >> 8;
    }
    sim::Machine& pc_;
};

}  // namespace machine_code

#pragma once
// Other programs' resident code as real code in the emulated memory (built
// from HOSTDRV's handler, tools/hostdrv.S, and printer_driver.S): each
// placed at segment:0 and reached through its vector, its words read back
// from memory.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

class Resident {
public:
    // Places the image at segment:0 and points the vector at it.
    Resident(sim::Machine& pc, const char* image_path, uint16_t segment, uint8_t vector) : pc_(pc), segment_(segment)
    {
        std::ifstream file(image_path, std::ios::binary);
        if (!file) throw std::runtime_error(std::string("cannot read ") + image_path);
        const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
        for (size_t i = 0; i < image.size(); ++i) pc.byte_at(segment, i) = static_cast<uint8_t>(image[i]);
        pc.vectors[vector] = FarPtr{0, segment};
    }

protected:
    int word(uint16_t offset) const { return pc_.byte_at(segment_, offset) | pc_.byte_at(segment_, offset + 1) << 8; }
    void set_word(uint16_t offset, uint16_t value)
    {
        pc_.byte_at(segment_, offset) = value & 0xFF;
        pc_.byte_at(segment_, offset + 1) = value >> 8;
    }

private:
    sim::Machine& pc_;
    uint16_t segment_;
};

// A host's driver for a COM port.
class HostDriver : public Resident {
public:
    static constexpr uint16_t segment = 0x0060;

    // The driver for the UART at base.
    HostDriver(sim::Machine& pc, uint16_t base, uint8_t vector) : Resident(pc, HOST_DRIVER_IMAGE, segment, vector)
    {
        set_word(2, base);
    }

    int calls() const { return word(4); }
    int received() const { return word(6); }
    int transmit_ready() const { return word(8); }
    uint8_t last_byte() const { return static_cast<uint8_t>(word(10)); }
    // Its receive buffer is full once it holds this many bytes: it drops RTS then.
    void fills_after(int bytes) { set_word(12, bytes); }
    static bool runs_at(FarPtr at) { return at.segment == segment; }
};

// A printer driver on IRQ 7 that works with interrupts on before its end of interrupt.
class PrinterDriver : public Resident {
public:
    static constexpr uint16_t segment = 0x0070;
    static constexpr uint8_t vector = 0x0F, irq = 7, irq_bit = 0x80;

    explicit PrinterDriver(sim::Machine& pc) : Resident(pc, PRINTER_DRIVER_IMAGE, segment, vector) {}

    int calls() const { return word(2); }
    int reentered() const { return word(4); }
    void works_for(int rounds) { set_word(6, rounds); }
    void masks_its_line_when_done() { set_word(8, 1); }
    FarPtr work_loop() const { return {static_cast<uint16_t>(word(12)), segment}; }
};

}  // namespace machine_code

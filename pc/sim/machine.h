#pragma once
// The simulated PC that the host build runs the programs against. It models
// what the programs touch: four 8250 UARTs, the 8259 mask, the vector table,
// the BIOS data area and text screen, DOS files, console, clock and keyboard.
// Every test starts from reset(); time moves only when a test moves it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/ports.h"

namespace sim {

// One port access, in the order the program made them.
struct Access {
    enum Kind : uint8_t { in, out } kind;
    uint16_t port;
    uint8_t value;
    bool operator==(const Access&) const = default;
};

// An 8250/16450 shaped like an emulator's device model.
class Uart {
public:
    explicit Uart(uint16_t base = 0) : base_(base) {}
    uint8_t read(uint8_t offset);
    void write(uint8_t offset, uint8_t value);
    bool interrupt_line() const;  // OUT2 gated, as on a PC

    // Back door for tests.
    void set_carrier(bool up);
    void carrier_drops_after(size_t bytes);  // carrier falls once this many bytes have gone out
    void receive(uint8_t byte);              // a byte from the caller
    void set_modem_control(uint8_t value) { mcr = value; }
    void set_line_control(uint8_t value) { lcr = value; }
    void set_divisor(uint16_t value) { dll = value & 0xFF; dlm = value >> 8; }
    const std::string& transmitted() const { return transmitted_; }
    uint16_t base() const { return base_; }

    // Registers as fields.
    uint8_t rbr = 0, ier = 0, lcr = 0x03, mcr = 0, lsr = 0x60, msr = 0, scr = 0, dll = 1, dlm = 0;

private:
    void update_carrier_delta(bool up);
    uint16_t base_;
    std::string transmitted_;
    size_t drop_after_ = SIZE_MAX;
    bool data_ready_ = false;
};

// A file in the simulated DOS, with faults to inject.
struct File {
    std::string bytes;
    uint16_t open_error = 0;          // every open fails with this DOS error
    uint16_t open_error_once = 0;     // the next open alone fails with it
    uint16_t open_disk_fault = dos::disk_fault::none;  // the open meets this disk fault
    size_t read_fault_at = SIZE_MAX;  // a read that would pass this offset fails...
    uint16_t read_fault = dos::disk_fault::none;       // ...with this disk fault, or
    uint16_t read_error = 0;                           // ...with this DOS error
    bool read_fault_once = false;     // the read fault strikes one time only
};

class Machine {
public:
    void reset();

    // Hardware.
    Uart& com(int number);  // 1 to 4
    uint8_t pic_mask = 0xB8;
    bool interrupts_enabled = true;
    std::vector<FarPtr> vectors = std::vector<FarPtr>(256);
    std::vector<Access> accesses;  // every in8/out8 the program made
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100000);
    void raise_pending_interrupts();  // runs the handler of each unmasked line that is asserted

    // Screen: 80x25 colour text at B800h unless set_monochrome(); cursor in the BIOS data area.
    void set_monochrome(bool mono);
    void set_rows(int rows);
    std::string screen_row(int row) const;           // the characters of one row, trailing blanks kept
    std::string screen_attributes(int row) const;    // the attribute bytes of one row
    int cursor_row() const;
    int cursor_column() const;
    void set_cursor(int row, int column);

    // DOS.
    std::string command_tail;  // raw bytes at PSP 81h (padded with CR)
    dos::Version dos_version{5, 0};
    std::map<std::string, File> files;  // by upper-case name as passed to the open
    std::vector<char> missing_drives;   // letters that do not exist (default: none but A to Z exist)
    bool stdout_redirected = false;
    bool stdin_redirected = false;
    std::string stdout_text;  // what the program wrote to standard output
    std::string keys;         // keys waiting in the keyboard buffer
    bool key_wait_happened = false;
    std::vector<std::string> opened_names;  // every open, in order
    int open_handles() const;

    // Clock.
    dos::Time time{12, 0, 0, 0};
    bool refuse_set_time = false;
    std::vector<dos::Time> times_set;
    uint32_t ticks = 0;  // advances by one each time the program reads it

    // Break and critical-error handlers.
    bool program_handlers_installed = false;
};

Machine& pc();

// The program ended: what it passed to end_program.
struct ProgramEnded {
    uint8_t status;
};

// Runs the program from start-up; returns its exit status.
int run(void (*entry)() );

}  // namespace sim

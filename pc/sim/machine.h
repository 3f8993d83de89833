#pragma once
// The simulated PC that the host build runs the programs against. It puts
// together what the programs touch: four 16550A UARTs and the 8259 (each a
// device model of its own header), the vector table, the BIOS data area and
// text screen, DOS's files (dos_files.h), console, clock and keyboard.
// Every test starts from reset(); time moves only when a test moves it or
// the program reads it: the BIOS tick count steps on each read, so that waits
// end, and the DOS clock moves on by seconds_per_read (0 unless a test sets it).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/port_guard.h"
#include "pc/ports.h"
#include "pc/sim/dos_files.h"
#include "pc/sim/pic_model.h"
#include "pc/sim/uart_model.h"
#include "pc/uart_registers.h"

namespace sim {

class Machine;

// One port access, in the order they were made.
struct Access {
    enum Kind : uint8_t { in, out } kind;
    uint16_t port;
    uint8_t value;
    bool operator==(const Access&) const = default;
};

// A receive handler the serial kit prepared: where it lies, the UART it serves
// and the handler it chains to (Machine::handler_received has what it took in).
struct ReceiveHandler {
    FarPtr address;
    uint16_t uart_base;
    FarPtr previous;
};

class Machine {
public:
    // The power-on state; the programs' own data too, as DOS gives it to
    // every program it starts, so that no record of one run reaches the next.
    void reset();

    // Ports, as the program sees them; every access is recorded.
    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);

    // Hardware.
    Uart& com(int number);  // 1 to 4
    Pic8259 pic;
    bool interrupts_enabled = true;
    // The machine-code tier runs the real handlers on its CPU: the 8259 then
    // only latches requests, and the CPU takes them.
    bool cpu_takes_interrupts = false;
    std::vector<FarPtr> vectors = std::vector<FarPtr>(256);
    std::function<void()> on_send;         // called as each byte goes out of any UART
    std::vector<Access> accesses;          // every in8/out8 the program made
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100000);
    uint8_t& byte_at(uint16_t segment, uint16_t offset) { return memory[(segment * 16u + offset) & 0xFFFFF]; }
    uint8_t& bios_data(uint16_t offset) { return byte_at(bios::data_segment, offset); }
    size_t far_calls = 0;  // calls of the far.h functions, to show how the screen code writes
    // Called with each byte the program writes into video memory (A0000h to
    // BFFFFh), as it writes it: through far.h in the host build, by any
    // instruction on the machine-code tier. The BIOS's scrolls are not the
    // program's writes.
    std::function<void(size_t address, uint8_t byte)> on_video_write;
    void program_wrote(size_t address, uint8_t byte)
    {
        if (on_video_write && address >= 0xA0000 && address < 0xC0000) on_video_write(address, byte);
    }

    // The 8259 samples each line and interrupts the CPU for a rising edge on
    // an unmasked one while interrupts are enabled and no line of equal or
    // higher priority is in service. Runs after every port access, every
    // back-door change of a UART and when interrupts are enabled.
    // Unless the machine-code tier's CPU takes the interrupts, the models of
    // the handlers below run here.
    void raise_pending_interrupts();
    // A device other than the UARTs (a printer port's acknowledge on IRQ 7,
    // say) pulses its line: the rising edge latches a request.
    void pulse_line(int irq);
    std::vector<ReceiveHandler> receive_handlers;  // prepared by the serial kit
    std::string handler_received;                  // bytes the handler model drained
    int previous_handler_calls = 0;                // interrupts that went to a handler not ours
    FarPtr prepare_receive_handler(uint16_t uart_base, FarPtr previous);

    // Screen: 80x25 colour text at B800h unless set_monochrome(); cursor in the BIOS data area.
    void set_monochrome(bool mono);
    void set_rows(int rows);  // 0: the BIOS leaves the count at zero, as those before the EGA do
    void set_columns(int columns);
    void set_active_page(int page);
    std::string screen_row(int row) const;         // the characters of one row, trailing blanks kept
    std::string screen_attributes(int row) const;  // the attribute bytes of one row
    int cursor_row() const;
    int cursor_column() const;
    void set_cursor(int row, int column);
    void set_page_cursor(int page, int row, int column);  // as int 10h AH=02h does it
    int cursor_updates = 0;  // calls of bios::set_cursor
    void teletype(char c);   // a character of standard output on the console, as DOS shows it
    // Scrolls rows x columns from the top left of the active page up one row;
    // the new bottom row is blank in the attribute.
    void scroll_up(int lines, int rows, int columns, uint8_t attribute);  // lines 0: all

    // DOS.
    uint16_t program_segment = 0x0E52;
    std::string command_tail;  // the bytes at PSP 81h; DOS's closing CR follows them
    char* place_command_tail();
    dos::Version dos_version{5, 0};
    std::map<std::string, File> files;  // by name; DOS matches names without regard to case
    std::vector<char> missing_drives;   // drive letters that do not exist (all others do)
    bool stdout_redirected = false;
    bool stdin_redirected = false;
    std::string stdout_text;  // what the program wrote to standard output, also shown on the console when not redirected
    std::function<void(const std::string&)> on_stdout;  // called with each write to standard output
    std::string keys;                      // keys waiting in the keyboard buffer
    std::string keys_typed_while_waiting;  // each reaches the buffer when a key wait finds it empty
    bool key_wait_happened = false;
    bool break_typed = false;  // Ctrl-C or Ctrl-Break, for DOS to find on its next call
    std::vector<std::string> opened_names;  // every open, in order
    int open_handles() const { return static_cast<int>(handles.size()); }
    std::optional<CriticalError> critical_error;  // met by the last file call, for the handler
    uint16_t pending_disk_fault = dos::disk_fault::none;
    std::optional<PortRestore> port_guard;  // what the critical-error handler would give back
    // The model of the program's give-back (pc/dos/handlers.S), for its
    // close and its critical-error handler: with interrupts held off, the
    // vector, then the 8259's mask, interrupt enable and modem control; the
    // guard released, the interrupt flag as it was.
    void give_port_back();
    // The model of the program's critical-error handler: it records the
    // fault for dos::take_disk_fault. DOS ends the program on a fault it
    // allows no other answer to; the handler gives the guarded port back first.
    void answer_critical_error();
    // DOS ends the program that a critical error aborts: it closes its files.
    [[noreturn]] void end_on_critical_error();
    void write_stdout(const char* chars, uint16_t count);
    void flush_keys() { keys.clear(); }
    // The next key from the buffer, as DOS's key waits take it; -1 when none
    // is there and none is still to be typed (the program would wait for ever).
    int take_key();
    bool drive_exists(char letter) const;
    dos::Time read_clock();              // moves the clock on by seconds_per_read first
    bool set_clock(dos::Time time);      // false when DOS refuses it
    dos::Result open(const char* name);
    dos::Result read(dos::Handle handle, char* buffer, uint16_t count);
    void close(dos::Handle handle);
    void close_all_files() { handles.clear(); }  // as DOS does for a program that ends
    bool is_device(dos::Handle handle);

    // Clock.
    dos::Time time{12, 0, 0, 0};
    bool refuse_set_time = false;
    uint8_t seconds_per_read = 0;  // the clock moves on by this much before each read
    std::vector<dos::Time> times_set;  // every time of day DOS accepted
    uint32_t ticks = 0;                // advances by one each time the program reads it, back to 0 at midnight

    // Break and critical-error handlers.
    bool program_handlers_installed = false;

private:
    struct OpenFile {
        std::string name;
        size_t position;
        size_t reads;  // calls so far, for the file's read_limits
    };
    File* find_file(const std::string& name);
    void wire(Uart& uart);
    Uart* uart_at(uint16_t port);
    int irq_of(const Uart& uart) const;
    bool line_level(int irq) const;
    void sample_lines();
    void deliver(int irq);
    void call_handler(FarPtr address, int irq);
    void run_receive_handler(const ReceiveHandler& handler, int irq);
    uint8_t handler_in(uint16_t port);
    void handler_out(uint16_t port, uint8_t value);
    uint16_t video_segment() const;
    int screen_rows() const;
    uint8_t bios_byte(uint16_t offset) const;
    uint16_t bios_word(uint16_t offset) const;
    uint16_t cursor_offset() const;
    size_t cell_address(int row, int column) const;

    Uart uarts_[4];
    uint8_t pulsed_lines_ = 0;
    bool delivering_ = false;
    std::map<dos::Handle, OpenFile> handles;
};

Machine& pc();

// The program ended: what it passed to end_program.
struct ProgramEnded {
    uint8_t status;
};

// Runs entry until the program ends; returns its exit status (-1 if entry
// returned without ending the program). Resets nothing itself.
int run(void (*entry)());

}  // namespace sim

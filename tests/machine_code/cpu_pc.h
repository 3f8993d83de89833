#pragma once
// The machine-code tier: a built .COM image, byte for byte, run on a CPU
// emulator (Unicorn) inside the simulated PC. The CPU's memory is the
// simulated PC's; in and out reach its UARTs and 8259; interrupts are taken
// at instruction boundaries and vectored through the table in memory, so
// the program's own handlers run as machine code; the run fails should the
// code a hardware interrupt came before find a register or flag changed.
// Every int instruction goes through the table too: the BIOS and DOS vectors
// lead to small stubs in the F000h segment whose trap instruction the tier
// answers with the simulated PC's services (one model of DOS for both host
// tiers). DOS's int 21h entry enables interrupts, as DOSBox's does. The
// video BIOS is a real VGA BIOS's own code, mapped at C000h and started as a
// PC's BIOS starts it, over the card's ports as video_card.h keeps them.
//
// The tier keeps a clock in instructions: those executed (the program's,
// the stubs', the video BIOS's) and what video memory and ports cost on the
// bus, at the PC's speed (PcTiming).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/sim/machine.h"
#include "tests/machine_code/clocked_transmitter.h"
#include "tests/machine_code/video_card.h"

namespace machine_code {

// The ISA bus runs at 8 MHz: its costs are counted in its clocks.
inline constexpr double isa_bus_hz = 8e6;

// What a video card's memory takes on the bus: clocks a word read and a
// word written. A byte access costs a word's, a dword access two words'.
struct VideoCost {
    double read_clocks = 0, write_clocks = 0;
};
namespace video_cost {
inline constexpr VideoCost emulator{0, 0}, fast_isa{5, 3}, common_isa{8, 3}, eight_bit_isa{16, 16};
}
// An 8-bit ISA device, such as the UART: clocks an in or out.
inline constexpr double eight_bit_port_clocks = 6;

// The PC the tier's clock follows.
struct PcTiming {
    double instructions_a_second = 10e6;
    VideoCost video{};
    double port_clocks = 0;  // each in or out, whatever the port
    // Instructions that one bus clock stands for.
    double instructions_a_bus_clock() const { return instructions_a_second / isa_bus_hz; }
};

// The bus work counted so far.
struct BusCharges {
    uint64_t video_word_reads = 0, video_word_writes = 0, port_accesses = 0;
};

// An interrupt the CPU took from the 8259.
struct Delivery {
    uint64_t at;  // the instruction count when it was taken
    uint8_t vector;
    FarPtr handler;
    uint16_t ax, dx;  // two of the interrupted code's registers as it left them
};

// A read of a UART's receive buffer while it held a byte: who took it.
struct ByteTaken {
    uint64_t at;  // the instruction count when it was read
    uint16_t port;
    uint8_t byte;
    FarPtr by;  // the instruction that read it
};

// How a run ended, and what the CPU saw on the way.
struct Ending {
    int status = -1;            // the exit status; -1 when it did not end
    bool by_critical_error = false;
    bool by_break = false;
    std::string fault;          // what went wrong in the CPU or the tier, if anything
    std::vector<Delivery> deliveries;  // all but the timer's
    std::vector<ByteTaken> bytes_taken;
};

class CpuPc {
public:
    explicit CpuPc(sim::Machine& pc);
    ~CpuPc();

    // Loads the image at offset 100h of the program segment, under a
    // program segment prefix with the command tail, as DOS does. The vector
    // table is taken from the simulated PC's.
    void load(const std::string& com_path);
    void load_image(const std::vector<uint8_t>& image);  // the same, from the image's bytes
    // Places code (a host's driver, say) in memory at segment:0.
    void place(uint16_t segment, const std::vector<uint8_t>& code);
    // After load: a memory block of that many paragraphs in place of a
    // whole segment. SP stays at FFFEh, as DOSBox leaves it. In a block
    // smaller than a segment the rest of the segment above it holds a
    // pattern: a run fails should the program have written there. A larger
    // one (DOS usually gives a program all memory up to A000h) reaches past
    // the program's segment.
    void give_block(uint16_t paragraphs);
    // Runs until the program ends or instruction_limit instructions have run
    // (then the ending says it hung). Afterwards the simulated PC's vector
    // table is the one in memory, with DOS's 22h to 24h put back.
    Ending run(uint64_t instruction_limit = 20'000'000);

    uint64_t executed() const { return executed_; }
    // The PC the clock follows; set before run. Costs only slow the run
    // down when set: their memory hooks go in only then.
    PcTiming timing;
    const BusCharges& charges() const { return charges_; }
    // Instructions executed, and the bus work as the instructions that
    // would have run in its time.
    double clock() const;
    // From here on that UART sends a character in its time on the tier's
    // clock at this speed (ten bits a character) rather than at once: its
    // line status shows the holding and the shift register busy meanwhile.
    void clock_transmitter(int com_port, uint32_t bits_a_second);
    const ClockedTransmitter& transmitter() const { return *transmitter_; }
    // The registers that compiled code takes as given, as they stand between
    // two instructions: for a test that watches the program from outside.
    struct SegmentsAndFlags {
        uint16_t ds, es, ss, sp;
        uint32_t flags;
    };
    SegmentsAndFlags segments_and_flags() const;
    FarPtr vector(uint8_t number) const;
    uint16_t word_at(uint16_t segment, uint16_t offset) const;

    // Called before each instruction of the program, the handlers, the
    // stubs: with the count of instructions executed so far and where the
    // next one lies. Tests raise interrupts and record here.
    std::function<void(uint64_t count, FarPtr at)> before_instruction;
    // Called after each in or out, with the instruction that made it.
    std::function<void(const sim::Access& access, FarPtr by)> on_port_access;
    // Instructions run between two pulses of the timer's line (IRQ 0),
    // which the BIOS's handler counts in its tick count.
    uint64_t instructions_per_tick = 2000;
    // Every byte of DOS's data segment, where DS and ES point while DOS and
    // the BIOS run and when DOS calls the program's critical-error or break
    // handler. A run fills it at its start and fails should the program have
    // written there.
    uint8_t dos_data = 0;

    // Trap handlers, by their state. Public for the hooks' sake.
    void on_code(uint64_t address);
    void on_interrupt(uint32_t number);
    uint32_t on_in(uint16_t port, int size);
    void on_out(uint16_t port, int size, uint32_t value);
    void on_video_access(bool write, uint32_t address, int size, uint64_t value);

    struct Engine;

private:
    static constexpr uint16_t bios_tick_count = 0x6C, bios_midnight_flag = 0x70;
    static constexpr int timer_line = 0;
    void serve_timer();
    void install_stubs();
    void start_video_bios();
    void watch_video_memory();
    uint8_t port_in(uint16_t port);
    void port_out(uint16_t port, uint8_t value);
    void fill_dos_data();
    void check_dos_data();
    void check_above_block();
    void deliver(int line, FarPtr interrupted);
    void check_return_from_interrupt();
    void vector_to(uint8_t number, FarPtr return_to);
    void service(uint8_t number);
    void dos_service();
    void take_key();
    void device_information(uint16_t handle);
    void answer_call(const dos::Result& result);
    void file_call(const dos::Result& result, bool is_open);
    void suspend();
    void resume();
    void finish_critical_error();
    void end_on_critical_error();
    void finish_break();
    void end(int status);
    void stop_with(const std::string& fault);
    template <typename Body>
    void guarded(Body body);
    void restore_dos_vectors();

    static constexpr uint16_t whole_segment = 0x1000;  // paragraphs
    static constexpr uint8_t above_block = 0x5A;
    sim::Machine& pc_;
    uint32_t block_end_ = 0x10000;  // in the program segment
    std::unique_ptr<Engine> engine_;
    uint64_t executed_ = 0;
    uint64_t limit_ = 0;
    uint64_t announced_ = UINT64_MAX;
    bool after_sti_ = false;
    FarPtr current_{};          // the instruction the code hook last saw
    bool interrupted_ = false;  // the code hook stopped before current_ for an interrupt
    bool watching_writes_ = false, watching_reads_ = false;  // the video memory hooks are in place
    bool starting_video_bios_ = false;
    uint64_t video_bios_start_left_ = 0;  // instructions it may take
    VideoCard video_card_;
    BusCharges charges_;
    std::unique_ptr<ClockedTransmitter> transmitter_;
    int clocked_com_ = 0;
    uint16_t clocked_base_ = 0;
    // The code that each hardware interrupt still being served came before:
    // where, its stack and what it held, the innermost last.
    struct InterruptedCode {
        FarPtr at;
        uint16_t ss, sp;
        uint32_t flags;
        uint16_t registers[9];  // as engine.h lists them
    };
    std::vector<InterruptedCode> being_served_;
    Ending ending_;
    bool stopped_ = false;
    // A DOS call that waits for the program's critical-error or break handler.
    struct SuspendedCall;
    std::unique_ptr<SuspendedCall> suspended_;
};

// The addresses of a program's functions, from its symbol listing.
std::map<std::string, uint16_t> read_symbols(const std::string& symbols_path);

}  // namespace machine_code

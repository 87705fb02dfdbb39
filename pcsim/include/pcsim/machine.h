// The emulated PC's CPU and address space: unicorn in real mode, 640 KB of RAM, ROM services
// reached through the interrupt vector table, port and memory devices, and observation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pcsim/device.h"
#include "pcsim/observe.h"

struct uc_struct;

namespace pcsim {

// Why a run of the CPU ended.
enum class Stop {
    none,      // still running (never returned by run())
    exited,    // the program terminated (DOS 4Ch, INT 20h)
    resident,  // the program terminated and stayed resident (DOS 31h, INT 27h)
    returned,  // call_far / interrupt: the callee returned to pcsim's return stub
    fault,     // invalid instruction, unmapped access, write to ROM, CPU exception, halt
    budget,    // the instruction budget of the run was used up
};
const char* stop_name(Stop s);

struct StopInfo {
    Stop reason = Stop::none;
    std::string message;  // what happened, with CS:IP, for faults and the budget
};

// Thrown by call_far and interrupt when the callee does not return normally.
class Fault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A segment:offset pair as stored in the vector table (offset first).
struct FarPtr {
    uint16_t segment = 0, offset = 0;
    uint32_t linear() const { return (uint32_t(segment) << 4) + offset; }
    bool operator==(const FarPtr&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FarPtr& p);

// The 256 vectors, comparable before and after a program ran.
using IvtSnapshot = std::array<FarPtr, 256>;

class Machine : public PhysicalMemory {
public:
    static constexpr uint32_t ram_size = 0xA0000;          // 640 KB conventional memory
    static constexpr uint32_t video_base = 0xA0000;        // plain RAM unless a device is mapped
    static constexpr uint32_t video_size = 0x20000;
    static constexpr uint32_t rom_base = 0xC0000;          // read-only to programs
    static constexpr uint16_t rom_segment = 0xF000;
    // pcsim's own ROM code and stubs occupy F000:0000-0FFF; F000:1000 up to the end of
    // the segment is free for the video BIOS (fonts, tables).
    static constexpr uint32_t stub_area = 0xF0000;
    static constexpr uint32_t stub_area_size = 0x1000;
    static constexpr uint64_t default_budget = 200'000'000;

    Machine();
    ~Machine() override;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- assembly of the PC (before or after boot) ----
    // Maps a device over [base, base + size) (4 KB aligned), replacing the RAM there.
    void map_memory_device(uint32_t base, uint32_t size, MemoryDevice& device);
    // Makes [base, base + size) of the ROM area (4 KB-aligned, inside C0000h-EFFFFh)
    // RAM that programs can write: upper memory.  Cleared at every boot.
    void add_upper_ram(uint32_t base, uint32_t size);
    // IN and OUT go to the first device that claims the port; others read FFh.
    void add_port_device(PortDevice& device);
    // Installs a ROM service for a vector: the vector points at a ROM stub that runs the
    // service, then IRETs.  Replaces an earlier service of the vector.
    void set_interrupt_service(uint8_t vector, InterruptService service);
    // Runs at every boot, in the order added, after RAM, ROM and the vector table are set up.
    void add_reset_hook(std::function<void(Machine&)> hook);
    // Power-on: clears RAM, loads the ROM, points the BIOS and DOS vectors (00h-3Fh,
    // 70h-77h, and any with a service) at their ROM stubs and zeroes the others, runs the
    // reset hooks.  Observation settings and the instruction counter are kept.
    void boot();

    // ---- memory (host access: no hooks, no observation) ----
    uint8_t read8(uint32_t address) override;
    void write8(uint32_t address, uint8_t value) override;
    uint32_t read32(uint32_t a) { return read16(a) | (uint32_t(read16(a + 2)) << 16); }
    void write32(uint32_t a, uint32_t v) { write16(a, uint16_t(v)); write16(a + 2, uint16_t(v >> 16)); }
    void read(uint32_t address, void* dst, size_t n);
    void write(uint32_t address, const void* src, size_t n);
    std::vector<uint8_t> read_bytes(uint32_t address, size_t n);
    std::string read_string(uint32_t address, size_t max = 256);  // up to a 0 byte

    FarPtr vector(uint8_t n);
    void set_vector(uint8_t n, FarPtr p);
    IvtSnapshot ivt();
    // Where the ROM stub of a vector is (the value of a BIOS or DOS vector after boot).
    FarPtr rom_stub(uint8_t vector) const;

    // ---- CPU ----
    Registers registers();
    void set_registers(const Registers& r);  // all of them, including CS:IP, SS:SP, EFLAGS

    // Runs from the current CS:IP until a stop; at most `budget` instructions.
    StopInfo run(uint64_t budget = default_budget);
    // Ends the current run (called by services, e.g. DOS terminate).
    void stop(Stop reason, std::string message = {});

    // Far-calls seg:off with the registers `in` (which must give SS:SP a stack of the
    // caller's own); `push` words are pushed first, in order, then the return address.
    // Returns the registers when the callee far-returns.  Throws Fault otherwise.
    Registers call_far(uint16_t segment, uint16_t offset, Registers in,
                       const std::vector<uint16_t>& push = {}, uint64_t budget = default_budget);
    // Issues INT n (through the vector table) with the registers `in`.
    Registers interrupt(uint8_t vector, Registers in, uint64_t budget = default_budget);

    // Instructions executed since the machine was created; exact.  A repeated string
    // instruction counts once per iteration, and once more when it finds its count at 0
    // (also when that is at the start); one that ends on its ZF condition counts only its
    // iterations.
    uint64_t instructions() const { return count_; }
    InstructionClock clock() { return [this] { return count_; }; }

    // ---- observation (each off until enabled) ----
    // Calls `hook` with the linear address of each counted instruction (as instructions()
    // counts them) before it runs; an empty function ends the calls.
    void set_instruction_hook(std::function<void(uint32_t address)> hook) { instruction_hook_ = std::move(hook); }
    // Calls `hook` with each IN and OUT (and the value) after the device answered; an
    // empty function ends the calls.
    void set_port_hook(std::function<void(const PortAccess&)> hook) { port_hook_ = std::move(hook); }
    void enable_port_log(bool on) { port_log_on_ = on; }
    const std::vector<PortAccess>& port_log() const { return port_log_; }
    void clear_port_log() { port_log_.clear(); }
    // Accesses to ports no device claims (always recorded, the first unclaimed_limit of them).
    static constexpr size_t unclaimed_limit = 10000;
    const std::vector<PortAccess>& unclaimed_ports() const { return unclaimed_; }

    // Counts CPU reads and writes of [begin, end) by width; returns the watch's index.
    // RAM and ROM accesses are counted as the CPU makes them.  A memory device's are
    // counted as the device receives them, and the CPU emulator splits an unaligned access
    // to a device: a read into two aligned reads of its width, a write into byte writes.
    // Counting RAM or ROM drops the CPU's translated code when it starts and after the run
    // in which (or before which) it stops.
    size_t count_accesses(uint32_t begin, uint32_t end);
    const AccessCounts& access_counts(size_t watch) const;
    void stop_counting_accesses();

    // Records the lowest SP seen while CS:IP (linear) is inside [begin, end); the result
    // stays readable after stop_probing_stack().
    void probe_stack(uint32_t begin, uint32_t end);
    std::optional<StackLow> lowest_stack() const { return stack_low_; }
    void stop_probing_stack();

    // Reports every CPU write that does not lie inside one of `allowed` (kept after
    // stop_watching_writes(), cleared by the next watch_writes()).  Called again while
    // watching, it replaces the allowed ranges and keeps its hook, and with it the CPU's
    // translated code (which depends on the memory hooks there are).
    void watch_writes(std::vector<Range> allowed);
    const std::vector<WriteRecord>& stray_writes() const { return stray_writes_; }
    void stop_watching_writes();

    // Reports every CPU read of a byte inside `watched` (RAM or ROM) that lies in none of
    // `allowed`; an access partly outside is reported whole, once.  Kept after
    // stop_watching_reads(), cleared by the next watch_reads().  Like counting, the watch
    // drops the CPU's translated code when it starts and after the run it stops in;
    // called again with the same `watched` while watching, it replaces the allowed ranges
    // and keeps the code (so a long series of calls under watches runs without stopping
    // them in between).
    void watch_reads(Range watched, std::vector<Range> allowed);
    const std::vector<ReadRecord>& stray_reads() const { return stray_reads_; }
    void stop_watching_reads();

    // Records the lowest SP seen while SS = `ss`, in any code (interrupt handlers
    // included), and separately the lowest at an instruction where the timer's interrupt
    // could have been taken (IF = 1, not just after STI, MOV SS or POP SS): that SP minus
    // timer_stack_bytes is the deepest any timer interrupt can take the stack; and counts
    // the timer interrupts taken on it.  All stay readable after stop_watching_stack();
    // the next watch_stack() clears them.
    void watch_stack(uint16_t ss);
    const SegmentStackLow& stack_low() const { return segment_low_; }
    void stop_watching_stack();

    // ---- the timer interrupt (off until enabled; with it off nothing below happens) ----
    // IRQ 0 of a one-input interrupt controller, requested every `period` instructions
    // from now on (0 turns the timer off; boot keeps the setting and restarts the period).
    // A request is taken, as INT 08h through the vector table, at the first instruction
    // boundary where IF = 1, IRQ 0 is unmasked (bit 0 of port 21h) and not in service,
    // and the previous instruction was not STI, MOV SS or POP SS: FLAGS, CS and IP are
    // pushed on the current stack, IF and TF cleared.  IRQ 0 stays in service until an
    // EOI (20h or 60h to port 20h).  Requests made while one is waiting are lost, as on
    // the PC.  Taken interrupts count as instructions of the run they interrupt.
    //
    // After boot INT 08h leads to the ROM's timer handler: like a resident program's timer
    // hook, it saves every register, pushes a changing pattern (timer_handler_bytes in
    // all on the current stack), sends the EOI and returns.  It reads and writes nothing
    // but the stack below the interrupted SP and its own frame.
    static constexpr unsigned timer_handler_bytes = 64;
    static constexpr unsigned timer_stack_bytes = 6 + timer_handler_bytes;  // with the CPU's frame
    // The handler takes about 70 instructions; a shorter period than this would leave
    // the interrupted code no time (std::invalid_argument).
    static constexpr uint64_t timer_min_period = 100;
    void enable_timer(uint64_t period);
    uint64_t timer_period() const { return timer_period_; }
    // Interrupts taken since the timer was last enabled (or the machine booted).
    uint64_t timer_interrupts() const { return timer_interrupts_; }
    // Where the ROM's timer handler lies (INT 08h after boot).
    FarPtr timer_handler() const { return {rom_segment, timer_handler_}; }
    // The VESA board's window function in ROM (real code, counted as a BIOS's is): a far
    // call with BH = 0 sets window BL to position DX, BH = 1 returns the position in DX.
    FarPtr window_function() const { return {rom_segment, window_function_}; }
    // Stack bytes the window function uses: its caller's far return address, nothing more.
    static constexpr unsigned window_function_stack_bytes = 4;
    // The VESA board's INT 10h entry: AX = 4F05h through the window function in ROM,
    // everything else to INT 10h's service.
    FarPtr vesa_video_entry() const { return {rom_segment, vesa_video_entry_}; }

private:
    struct Mapping;
    static void on_code(uc_struct*, uint64_t address, uint32_t size, void* self);
    static void on_interrupt(uc_struct*, uint32_t intno, void* self);
    static uint32_t on_in(uc_struct*, uint32_t port, int size, void* self);
    static void on_out(uc_struct*, uint32_t port, int size, uint32_t value, void* self);
    static bool on_invalid(uc_struct*, int type, uint64_t address, int size, int64_t value, void* self);
    static void on_count(uc_struct*, int type, uint64_t address, int size, int64_t value, void* self);
    void count_device(uint32_t address, int size, bool write);  // from the device callbacks
    bool only_devices(Range r);  // every address of r lies in a memory device
    static void on_write_watch(uc_struct*, int type, uint64_t address, int size, int64_t value, void* self);
    static void on_stack_probe(uc_struct*, uint64_t address, uint32_t size, void* self);
    static void on_read_watch(uc_struct*, int type, uint64_t address, int size, int64_t value, void* self);
    void watch_stack_at(uint32_t address);  // the stack watch, from the code hook
    void note_segment_stack();           // SS:SP and IF at the instruction the code hook is at
    bool interrupt_shadow();             // the previous instruction holds interrupts off
    bool timer_interrupt_due();          // from the code hook: take IRQ 0 before this instruction
    void enter_interrupt(uint8_t vector, Registers r);  // push FLAGS, CS, IP (r's), continue at the vector
    struct InterruptController;

    void run_trap(uint32_t offset);
    void observe_write(uint32_t address, int size);  // a CPU write pcsim performs itself
    void service(uint8_t vector);
    void apply_vectors();
    Mapping* device_at(uint32_t address);
    void invalidate_code(uint32_t address, size_t n);
    bool plain_memory(uint32_t address, size_t n) const;  // RAM or ROM, no device
    std::string where();  // "CS:IP"
    void del_hook(size_t& hook);
    size_t add_hook(int type, void* callback, void* data, uint64_t begin, uint64_t end);

    static constexpr uint32_t address_space = 0x100000;
    uc_struct* uc_ = nullptr;
    uint8_t* memory_ = nullptr;  // the first megabyte, shared with unicorn
    std::vector<std::unique_ptr<Mapping>> mappings_;
    std::vector<PortDevice*> ports_;
    std::array<InterruptService, 256> services_{};
    std::vector<std::function<void(Machine&)>> reset_hooks_;
    std::vector<int16_t> traps_;  // per stub-area byte: -1, a service vector, or trap_return
    std::vector<uint8_t> rom_;
    uint16_t int21_entry_ = 0, return_stub_ = 0, int_stubs_ = 0, service_stubs_ = 0, timer_handler_ = 0;
    uint16_t window_function_ = 0, vesa_video_entry_ = 0;
    bool booted_ = false;
    uint32_t upper_ram_base_ = 0, upper_ram_size_ = 0;

    uint64_t count_ = 0, limit_ = 0;
    uint32_t last_pc_ = 0;  // linear address of the instruction the code hook saw last
    uint32_t prev_pc_ = 0;  // and of the one before it
    bool stop_from_hook_ = false;
    StopInfo stop_;
    std::string invalid_access_;  // filled by on_invalid, used in the fault message

    std::function<void(uint32_t)> instruction_hook_;
    std::function<void(const PortAccess&)> port_hook_;
    bool port_log_on_ = false;
    std::vector<PortAccess> port_log_, unclaimed_;
    struct CountWatch {  // one counted range and the unicorn hook that counts its RAM and ROM
        Machine* machine = nullptr;
        Range range;
        AccessCounts counts;
        size_t hook = 0;  // 0 when the range lies inside devices
    };
    std::vector<std::unique_ptr<CountWatch>> count_watches_;
    bool drop_code_after_run_ = false;  // RAM counting stopped: drop the counting's translations
    std::optional<StackLow> stack_low_;
    size_t stack_hook_ = 0;
    std::vector<Range> allowed_writes_;
    std::vector<WriteRecord> stray_writes_;
    size_t write_hook_ = 0;
    Range read_watched_;
    std::vector<Range> allowed_reads_;
    std::vector<ReadRecord> stray_reads_;
    size_t read_hook_ = 0;
    bool stack_watch_on_ = false;
    uint16_t stack_watch_ss_ = 0;
    unsigned stack_checks_ = 0;  // instructions from here on at which the stack watch looks
    SegmentStackLow segment_low_;

    std::unique_ptr<InterruptController> pic_;
    uint64_t timer_period_ = 0;
    uint64_t timer_due_ = ~uint64_t(0);  // count_ at which IRQ 0 is next requested
    uint64_t timer_check_ = ~uint64_t(0);  // count_ from which the code hook looks at the timer
    uint64_t timer_interrupts_ = 0;
    bool take_interrupt_ = false;        // the code hook stopped the run to take IRQ 0
};

}  // namespace pcsim

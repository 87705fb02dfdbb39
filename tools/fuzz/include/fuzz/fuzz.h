// Random AI calls against a resident driver in pcsim, checked after every call: the
// generator of call sequences, the checking harness, the shrinking of a failing
// sequence and its form as a scene script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pcsim/pc.h"

namespace fuzz {

// Which program runs on which board: the family's board of 512 KB or 1 MB, or a VESA
// board of 512 KB to 2 MB with one window or two and a granularity.
struct Target {
    std::string program = "PELVO-16";  // or "PELVO256"
    unsigned board_kb = 1024;          // 512 or 1024; on a VESA board also 2048
    uint64_t budget = 100'000'000;     // instructions per call (HINT included; HEAR gets more)
    bool vesa = false;
    unsigned windows = 1;              // VESA board: 1 (A reads and writes) or 2 (A reads, B writes)
    unsigned granularity_kb = 64;      // VESA board: 4, 16 or 64
    bool upper_memory = false;         // the PC has upper memory, the driver moves there
    // "PELVO-16/1024K", "PELVO-16/VESA-2048K-1x64K", "PELVO-16/1024K/high"
    std::string name() const {
        return program + "/" + (vesa ? "VESA-" : "") + std::to_string(board_kb) + "K" +
               (vesa ? "-" + std::to_string(windows) + "x" + std::to_string(granularity_kb) + "K" : "") +
               (upper_memory ? "/high" : "");
    }
    pcsim::vga::BoardConfig board() const;
};
inline void PrintTo(const Target& t, std::ostream* os) { *os << t.name(); }

// The caller's memory the calls point into: a 64 KB segment whose first
// `sandbox_bytes` are the data the generator builds (character sets, bit maps, images,
// palettes, cells), and three task-state buffers of their own.
constexpr uint16_t sandbox_bytes = 0x8000;
constexpr int task_states = 3;
struct Places {
    uint16_t sandbox = 0;                 // segment of the 64 KB sandbox
    uint16_t task_state[task_states]{};   // segments of the task-state buffers
    uint16_t block = 0;                   // segment of the parameter block (4 KB below the sandbox)
};

// One AI call: the function, its whole parameter block (length word first) and the
// seed of the random register values it is made with.
struct Call {
    uint8_t function = 0;
    std::vector<uint8_t> block;
    uint32_t registers_seed = 0;
};

// Sandbox contents and calls from one seed; the calls depend only on the seed, never
// on what the driver did, so that a sequence replays exactly.
class Generator {
public:
    // `portable`: no null pointers (they read the vector table, which differs from one
    // PC to another), for sequences compared between platforms.
    Generator(uint64_t seed, const Target& target, const Places& places, bool portable = false);
    const std::vector<uint8_t>& sandbox() const { return sandbox_; }
    // Far pointers inside the sandbox (offsets) that the generated data itself holds.
    const std::vector<uint16_t>& sandbox_pointers() const { return pointer_offsets_; }
    Call next();

private:
    uint32_t rnd(uint32_t n);  // 0 to n - 1
    bool chance(unsigned percent) { return rnd(100) < percent; }
    int32_t coordinate(bool horizontal);
    int32_t extent();
    uint32_t colour();
    uint32_t sandbox_pointer(uint16_t reach);  // segment << 16 | offset
    uint32_t read_pointer(uint16_t reach);     // sandbox, null or wild
    void build_sandbox();
    Call make(uint8_t function);

    std::mt19937_64 rng_;
    Target target_;
    Places places_;
    std::vector<uint8_t> sandbox_;
    std::vector<uint16_t> pointer_offsets_;
    std::vector<uint16_t> char_sets_;  // sandbox offsets of the character-set headers
    int width_ = 1024, height_ = 768;  // of the last mode asked for
    bool reading_ = false;             // the last transfer set up was a read
    uint32_t transfer_bytes_ = 0;      // bytes per row of the last transfer set up, about
    uint64_t count_ = 0;
    bool portable_ = false;
};

// What went wrong in a call.
struct Failure {
    std::string kind;     // "fault", "hang", "stray write", "registers", "off-screen", "changed", "stack"
    std::string message;  // with the details
};

// Figures of a harness's calls.
struct Stats {
    uint64_t calls = 0;
    uint64_t instructions = 0;
    unsigned deepest_stack = 0;
    std::string deepest_where;
    uint64_t timer_interrupts = 0;
    uint64_t most_instructions[59]{};  // the longest call of each function
    uint64_t function_instructions[59]{};  // all calls of each function
};

// pcsim with the target program resident and the caller's memory laid out; runs calls
// and checks each.
class Harness {
public:
    // Instructions between timer interrupts (IRQ 0, whose handler pushes 70 bytes onto
    // whatever stack is current).
    static constexpr uint64_t timer_period = 997;

    Harness(const std::string& dos_dir, const Target& target);
    ~Harness();
    const Places& places() const { return places_; }
    void load_sandbox(const std::vector<uint8_t>& bytes);
    // Makes the call and checks it; the first failure found, if any.
    std::optional<Failure> call(const Call& call);
    const Stats& stats() const { return stats_; }

private:
    struct Symbols;
    uint32_t data(uint16_t offset) const { return pcsim::PhysicalMemory::linear(data_segment_, offset); }
    uint32_t code(uint16_t offset) const { return pcsim::PhysicalMemory::linear(code_segment_, offset); }
    uint64_t protected_hash();
    uint32_t visible_plane_bytes();
    std::vector<pcsim::Range> allowed_writes(const Call& call, uint16_t sp);
    std::vector<pcsim::Range> allowed_reads(const Call& call);

    Target target_;
    std::unique_ptr<pcsim::Pc> pc_;
    std::unique_ptr<Symbols> symbols_;
    Places places_;
    uint16_t data_segment_ = 0, code_segment_ = 0, stack_top_ = 0, caller_stack_ = 0;
    pcsim::FarPtr entry_table_;
    uint64_t hash_ = 0;
    std::vector<uint32_t> off_screen_;  // video memory past the visible screen, as plane words
    Stats stats_;
};

// A run of one seed: the calls made and the first failure.
struct SeedRun {
    std::vector<Call> calls;  // up to and including the failing one
    std::optional<Failure> failure;
    Stats stats;
};
// `stop`, if given, is asked every 100 calls whether to end the seed early.
SeedRun run_seed(const std::string& dos_dir, const Target& target, uint64_t seed, uint64_t calls,
                 const std::function<bool()>& stop = {});
// Makes `calls` in a fresh PC with the sandbox of `seed`; the first failure and the
// index of the call that showed it.
struct Replay {
    std::optional<Failure> failure;
    size_t index = 0;
};
Replay replay(const std::string& dos_dir, const Target& target, uint64_t seed, const std::vector<Call>& calls);
// The shortest sequence found (by removing calls) that still fails with the same kind,
// within the replays and seconds given.
std::vector<Call> shrink(const std::string& dos_dir, const Target& target, uint64_t seed, std::vector<Call> calls,
                         const std::string& kind, unsigned max_replays = 400, double max_seconds = 300);
// The calls as a scene script for the scene runner (pcsim and DOSBox).
std::string to_scene(const std::string& dos_dir, const Target& target, uint64_t seed, const std::vector<Call>& calls, const Failure& failure);

}  // namespace fuzz

// pcsim's small DOS: .COM programs from a host folder (drive C:), the memory chain, INT 21h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace pcsim {

// One memory control block: 'M' (more follow) or 'Z' (last), the owner PSP (0 = free)
// and the size in paragraphs; `segment` is the MCB's own paragraph (the block starts
// at segment + 1).
struct McbEntry {
    uint16_t segment = 0;
    char type = 'M';
    uint16_t owner = 0;
    uint16_t size = 0;
    bool operator==(const McbEntry&) const = default;
};
using McbSnapshot = std::vector<McbEntry>;
std::ostream& operator<<(std::ostream& os, const McbEntry& e);

// How a program run ended.
enum class RunEnd { exited, resident, fault, budget, not_loaded };
const char* run_end_name(RunEnd e);

struct RunResult {
    std::string program;      // as given
    RunEnd end = RunEnd::not_loaded;
    uint8_t exit_code = 0;    // AL of 4Ch / 31h; 0 for INT 20h, INT 27h and a RET to the PSP
    std::string console;      // the bytes the program wrote to the console (02h, 06h, 09h, 40h)
    std::string message;      // for faults, the budget and load errors
    uint64_t instructions = 0;
    uint16_t psp = 0;
    bool ok() const { return end == RunEnd::exited || end == RunEnd::resident; }
};

// A call of a DOS function pcsim does not provide (answered with carry set, AX = 1).
struct UnknownCall {
    uint8_t ah = 0, al = 0;
    uint16_t psp = 0;
    FarPtr caller;  // the return address of the call
};

class Dos {
public:
    // Installs INT 20h, 21h and 27h and a reset hook that sets up DOS at every boot.
    // `upper_kb` KB of upper memory from D0000h (the machine must have RAM there), 0 for
    // none.
    Dos(Machine& machine, std::filesystem::path drive, uint16_t upper_kb = 0);
    ~Dos();

    const std::filesystem::path& drive() const { return drive_; }

    // Loads and runs a .COM program until it ends.  `program` is a file name on the drive
    // (case-insensitive, ".COM" optional) or a host path; `args` is the text after the
    // program name on a command line (the tail gets a leading space, like COMMAND.COM).
    // With `high` the program and its environment are loaded into upper memory when its
    // largest block holds the program (as LOADHIGH does), otherwise low.
    RunResult run(const std::string& program, const std::string& args = "",
                  uint64_t budget = Machine::default_budget, bool high = false);
    // Same with the exact command-tail bytes (at most 126).
    RunResult run_with_tail(const std::string& program, const std::string& tail,
                            uint64_t budget = Machine::default_budget, bool high = false);

    // Called when a program is loaded, just before its first instruction (its PSP segment
    // is known from here on; e.g. to probe the stack inside the program's code).
    void set_start_hook(std::function<void(uint16_t psp)> hook) { start_hook_ = std::move(hook); }

    // The whole chain: conventional memory, then upper memory (whether linked or not).
    McbSnapshot mcb_chain();
    // Allocates a block owned by the shell (for example a stack for far calls), in
    // conventional memory or, with `upper`, in upper memory; returns its segment; throws
    // std::runtime_error when memory is short.
    uint16_t allocate(uint16_t paragraphs, bool upper = false);
    bool has_upper_memory() const { return upper_end_ != 0; }
    // The largest free block of conventional memory and of upper memory, in paragraphs.
    uint16_t largest_free(bool upper);
    void free(uint16_t segment);

    uint16_t current_psp() const { return current_psp_; }
    uint16_t shell_psp() const { return shell_psp_; }
    const std::vector<UnknownCall>& unknown_calls() const { return unknown_; }
    void clear_unknown_calls() { unknown_.clear(); }
    const std::string& console() const { return console_; }  // all console output since boot

private:
    struct OpenFile;
    void reset();
    void int21(Registers& r, PhysicalMemory& m);
    void terminate(Stop how, uint8_t code, uint16_t keep_paragraphs);
    void print(uint16_t segment, uint16_t offset, uint16_t count);
    void print_char(uint8_t c);
    bool file_function(Registers& r);
    std::filesystem::path host_path(const std::string& dos_name, bool must_exist, int& error);
    std::filesystem::path find_program(const std::string& program);
    void close_files_of(uint16_t psp);

    // memory chain
    // Where a request looks: conventional memory, upper memory, or upper then conventional.
    enum class Area { low, upper, upper_then_low };
    // `fit`: 0 first fit, 1 best fit, 2 last fit (the block's top end); `largest`: the
    // largest free block, whatever its size (program loading).
    int mcb_allocate(uint16_t paragraphs, uint16_t owner, Area area, int fit, bool largest, uint16_t& segment,
                     uint16_t& max);
    int mcb_allocate_in(uint16_t paragraphs, uint16_t owner, bool upper, int fit, bool largest, uint16_t& segment,
                        uint16_t& max);
    uint32_t next_mcb(uint32_t segment);  // 0 after the last
    void memory_strategy(Registers& r);
    bool upper_linked();
    int mcb_free(uint16_t segment);
    int mcb_resize(uint16_t segment, uint16_t paragraphs, uint16_t& max);
    void mcb_merge_free();
    void free_all_of(uint16_t psp);

    Machine& m_;
    std::filesystem::path drive_;
    uint16_t shell_psp_ = 0, current_psp_ = 0;
    uint16_t dta_segment_ = 0, dta_offset_ = 0x80;
    uint8_t last_exit_code_ = 0;
    uint8_t exit_code_ = 0;
    uint16_t keep_paragraphs_ = 0;
    uint16_t upper_end_ = 0;  // first paragraph after upper memory; 0: none
    uint16_t strategy_ = 0;   // INT 21h 5801h
    std::string console_, run_console_;
    std::vector<UnknownCall> unknown_;
    std::map<uint16_t, OpenFile> files_;
    std::function<void(uint16_t)> start_hook_;
};

}  // namespace pcsim

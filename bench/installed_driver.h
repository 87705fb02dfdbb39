// A driver program installed in a fresh emulated PC, and exactly counted calls into it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cost_model.h"
#include "pcsim/pc.h"

namespace bench {

// What pcsim counted while one piece of emulated code ran.
struct Counts {
    uint64_t instructions = 0;
    uint64_t port_reads = 0, port_writes = 0;
    pcsim::AccessCounts video;           // CPU accesses to the video window A0000h-AFFFFh (not of plain AI calls)
    std::optional<unsigned> stack_bytes;  // deepest use of the driver's stack
    std::optional<ModelledRun> model;     // the cost model's instructions and time
};

class InstalledDriver {
public:
    // Boots a PC with `board`, drive C: = `dos_dir`, and runs `program` (PELVO-16 or
    // PELVO256) with /I, so that its console output does not pass through the video BIOS
    // guard and the installation's port and video memory accesses are those of the
    // detection and the memory probe; throws unless it stays resident.
    InstalledDriver(const std::string& dos_dir, const std::string& program, const pcsim::vga::BoardConfig& board);

    const Counts& installation() const { return installation_; }
    uint64_t image_bytes() const { return image_.size(); }
    uint32_t resident_bytes() const { return resident_bytes_; }  // the block DOS keeps, PSP included
    uint16_t symbol(const std::string& name) const;
    // The display line of the record the installer copied (as the record holds it,
    // without CR LF $) and the line of record `name` ("b16", "b512", "b1m") in the image.
    std::string installed_display_line();
    std::string image_display_line(const std::string& record) const;

    // INT 7Fh with AX = 0105h; the count includes the INT instruction.
    Counts query();
    // AI function n through its entry in the table, with `block` as the parameter block;
    // `modelled` also counts video memory and applies the cost model.
    Counts ai_call(int n, const std::vector<uint8_t>& block, bool modelled = false);
    // Copies `bytes` into a new block of the PC's memory; returns its address.
    pcsim::FarPtr put_data(const std::vector<uint8_t>& bytes);
    // A new task-state buffer for HINIT; returns its segment.
    uint16_t new_task_state();
    // Instructions executed by code symbol in AI function n (a profile, for development).
    std::map<std::string, uint64_t> profile(const std::string& dos_dir, const std::string& program, int n,
                                            const std::vector<uint8_t>& block);
    // Byte `offset` of video memory plane `plane` as the board holds it.
    uint8_t plane_byte(int plane, uint32_t offset) const;
    // Board routine k of the relocated table with argument `argument`, called like the
    // back end does (EAX = &display_vars, EDX = argument, a 32-bit near call on the
    // driver's stack); the instructions of the trampoline around it are not counted.
    Counts board_call(int routine, uint16_t argument);

private:
    // SS = DS = ES = the caller's stack block, SP at its top, interrupts enabled.
    pcsim::Registers caller_registers() const;
    // What measure() observes beside instructions and port accesses.
    enum Observe : unsigned { stack = 1, video = 2, model = 4 | video };
    // Runs `body` and counts its instructions and port accesses, and what `observe` asks.
    Counts measure(const std::function<void()>& body, unsigned observe);

    std::vector<uint8_t> image_;
    std::map<std::string, uint16_t> symbols_;
    std::unique_ptr<pcsim::Pc> pc_;
    uint16_t segment_ = 0;  // the driver's data segment (PSP + 6)
    uint16_t code_ = 0;     // its resident code segment
    uint32_t resident_bytes_ = 0;
    uint16_t stack_top_ = 0;
    pcsim::FarPtr entry_table_;
    uint16_t caller_stack_ = 0, block_segment_ = 0, trampoline_ = 0;
    Counts installation_;
};

}  // namespace bench

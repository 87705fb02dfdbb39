// pcsim's AI trace: follows execution, finds the calls into the AI entry table and
// records for each call its parameter block, instructions, port and video accesses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pcsim/machine.h"

namespace pcsim {

// One call of an AI entry, from the entry to the far return to the caller.
struct AiCall {
    int function = 0;                  // the entry-table index (AI function number)
    FarPtr caller;                     // the return address
    FarPtr block;                      // the parameter block's far pointer
    uint64_t first_instruction = 0;    // the instruction counter at the entry
    uint64_t instructions = 0;         // executed from the entry to the far return, inclusive
    // The bytes of the block that the function's layout covers with its length word (at
    // most 2 + max_block bytes), before and after the call; empty when the block lies in
    // video memory or ROM.
    std::vector<uint8_t> block_before, block_after;
    std::vector<PortAccess> ports;     // in order
    AccessCounts video;                // CPU accesses to the window A0000h-AFFFFh
    AccessCounts text;                 // and to the text buffer B8000h-BFFFFh
    int stack_change = 8;              // SP after the return minus SP at the entry (8: pointer removed)
    bool returned = true;              // false: the run ended inside the call
    // The line of the scene script being run, when the caller is SCENE.COM (it calls
    // with AX = 5343h, "SC", and BX = the line: registers the AI ignores); 0 otherwise.
    uint16_t scene_line = 0;
    // Why a call drew or changed nothing, as far as the calls seen so far tell
    // ("no task state (HINIT or HSYNC first)"); empty for a call that did something.
    std::string why;

    static constexpr uint16_t max_block = 256;
    uint64_t port_reads() const;
    uint64_t port_writes() const;
};

// The caller's tag of SCENE.COM's calls, in AX at the entry.
constexpr uint16_t scene_call_tag = 0x5343;

// Follows a machine's instructions and port accesses (its instruction and port hooks)
// from construction on.  The entry table is the one the last INT 7Fh with AX = 0105h
// returned in CX:DX (the return of that INT is watched); a call begins when execution
// reaches one of the table's 59 entries and ends when it is back at the caller's return
// address with SS:SP above the pointer the caller pushed.  Only emulated code is seen:
// a query made or a call returning into pcsim's own stubs (Machine::interrupt,
// call_far) is not.  The two video ranges are counted with Machine::count_accesses for
// the machine's lifetime.  What the calls seen so far set up (the task state of HINIT
// and HSYNC, a graphics mode of HOPEN or HSMODE until HCLOSE, a character set, the
// marker's size) tells why a later call did nothing; a new entry table starts afresh.
class AiTrace {
public:
    AiTrace(Machine& machine, std::function<void(const AiCall&)> on_call);
    ~AiTrace();
    AiTrace(const AiTrace&) = delete;
    AiTrace& operator=(const AiTrace&) = delete;

    // Reports a call still in progress as unfinished (the run stopped inside it) and
    // forgets a query that did not return; for the end of each program.
    void finish();
    // The entry table in use (null before the first answered query).
    FarPtr entry_table() const { return table_; }

private:
    struct PendingQuery {
        uint32_t resume = 0;  // linear address after the INT
        uint16_t ss = 0, sp = 0;
    };
    struct OpenCall {
        AiCall call;
        uint32_t return_linear = 0;
        uint16_t ss = 0, sp = 0;  // the caller's stack at the entry
        AccessCounts video_start, text_start;
        std::vector<uint8_t> task_state_before;
    };
    // What the calls seen so far set up, per task-state segment where it lives there.
    struct Setup {
        std::optional<uint16_t> task_state;      // segment; 0 = none
        uint16_t task_state_size = 256;          // HQDPS's answer once seen
        bool graphics = false;                   // HOPEN or HSMODE, no HCLOSE since
        bool closed = false;                     // HCLOSE, no HOPEN or HSMODE since
        bool area = false;                       // HBAR, no HEAR since
        std::map<uint16_t, bool> char_set;       // HSCS gave one (false after HINIT, HSMODE)
        std::map<uint16_t, bool> empty_marker;   // HSMARK gave width or height 0
    };
    std::vector<uint8_t> task_state_bytes();
    std::string why_nothing(const AiCall& c, bool task_state_changed) const;
    void follow(const AiCall& c);
    void instruction(uint32_t linear);
    void query_returned();
    void start_call(int function);
    void end_call(bool returned);
    int entry_at(uint32_t linear) const;

    Machine& machine_;
    std::function<void(const AiCall&)> on_call_;
    size_t video_watch_ = 0, text_watch_ = 0;
    FarPtr table_;
    std::array<uint32_t, 59> entries_{};  // linear addresses of the entries
    uint32_t lowest_ = 1, highest_ = 0;   // their range (empty until a table is known)
    std::optional<PendingQuery> query_;
    std::optional<OpenCall> open_;
    Setup setup_;
};

// The call as a block of text lines for a developer: the function, its block decoded
// by field, the block's results, instructions, port counts, video accesses, why it did
// nothing and a warning for a block shorter than the fields the function reads.
// `detail` adds every port access (port, size, value) and the raw bytes of the block.
std::string format_call(const AiCall& call, bool detail);

}  // namespace pcsim

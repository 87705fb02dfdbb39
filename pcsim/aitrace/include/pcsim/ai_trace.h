// pcsim's AI trace: follows execution, finds the calls into the AI entry table and
// records for each call its parameter block, instructions, port and video accesses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

    static constexpr uint16_t max_block = 256;
    uint64_t port_reads() const;
    uint64_t port_writes() const;
};

// Follows a machine's instructions and port accesses (its instruction and port hooks)
// from construction on.  The entry table is the one the last INT 7Fh with AX = 0105h
// returned in CX:DX (the return of that INT is watched); a call begins when execution
// reaches one of the table's 59 entries and ends when it is back at the caller's return
// address with SS:SP above the pointer the caller pushed.  Only emulated code is seen:
// a query made or a call returning into pcsim's own stubs (Machine::interrupt,
// call_far) is not.  The two video ranges are counted with Machine::count_accesses for
// the machine's lifetime.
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
    };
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
};

// The call as a block of text lines for a developer: the function, its block decoded
// by field, the block's results, instructions, port counts, video accesses.  `detail`
// adds every port access (port, size, value) and the raw bytes of the block.
std::string format_call(const AiCall& call, bool detail);

}  // namespace pcsim

// Plain records of what pcsim observes: port accesses, memory access counts, stack depth, stray reads and writes.
#pragma once

#include <cstdint>
#include <optional>

namespace pcsim {

// A half-open range of physical addresses [begin, end).
struct Range {
    uint32_t begin = 0, end = 0;
    bool contains(uint32_t a, uint32_t size = 1) const { return a >= begin && a + size <= end; }
};

struct PortAccess {
    uint16_t port = 0;
    uint8_t size = 1;     // bytes
    bool out = false;     // OUT (else IN)
    uint32_t value = 0;   // written, or returned to the CPU
    uint64_t instruction = 0;  // the instruction counter at the access (1 = first instruction)
    bool operator==(const PortAccess&) const = default;
};

// CPU accesses to a range, by width: index 0 = 8 bits, 1 = 16 bits, 2 = 32 bits.
struct AccessCounts {
    uint64_t reads[3] = {0, 0, 0};
    uint64_t writes[3] = {0, 0, 0};
    uint64_t total_reads() const { return reads[0] + reads[1] + reads[2]; }
    uint64_t total_writes() const { return writes[0] + writes[1] + writes[2]; }
};

// The lowest stack pointer seen inside a probed code range, and where.
struct StackLow {
    uint16_t ss = 0, sp = 0;
    uint16_t cs = 0, ip = 0;
};

// The lowest stack pointers seen on one stack segment: at any instruction, and at one
// where a timer interrupt could have been taken; and the timer interrupts taken on it.
struct SegmentStackLow {
    std::optional<StackLow> any, interruptible;
    uint64_t interrupts = 0;
};

// A CPU read outside the allowed ranges of a read watch.
struct ReadRecord {
    uint32_t address = 0;
    uint8_t size = 0;
    uint16_t cs = 0, ip = 0;
};

// A CPU write outside the allowed ranges.
struct WriteRecord {
    uint32_t address = 0;
    uint8_t size = 0;
    uint16_t cs = 0, ip = 0;
};

}  // namespace pcsim

// Layout of CALLCONV.DAT, the file the CALLCONV client writes: one record per call it
// made (INT 7Fh queries and AI calls), with the registers it set and what came back.
// Shared by the client and the host tests that read the file.
#pragma once
#include <cstdint>

namespace callconv {

inline constexpr char magic[8] = {'C', 'A', 'L', 'L', 'C', 'N', 'V', '1'};

// FLAGS bits the records keep: carry, interrupt enable, direction.
inline constexpr uint16_t carry_flag = 0x0001;
inline constexpr uint16_t interrupt_flag = 0x0200;
inline constexpr uint16_t direction_flag = 0x0400;
inline constexpr uint16_t kept_flags = carry_flag | interrupt_flag | direction_flag;

// Every register a caller can see, except SS and SP (recorded as differences).
struct __attribute__((packed)) RegisterSet {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
    uint16_t esp_high;  // upper half of ESP
    uint16_t ds, es, fs, gs;
    uint16_t flags;     // only kept_flags
};
static_assert(sizeof(RegisterSet) == 40);

enum Kind : uint8_t { query = 0, ai_call = 1 };

// The flags each query and each AI call is entered with, by variant number.
inline constexpr uint16_t query_flags[] = {
    interrupt_flag,                               // IF set, DF clear, CF clear
    interrupt_flag | carry_flag,                  // IF set, DF clear, CF set
    direction_flag,                               // IF clear, DF set, CF clear
    direction_flag | carry_flag,                  // IF clear, DF set, CF set
};
inline constexpr uint8_t query_variants = 4;
inline constexpr uint16_t call_flags[] = {
    interrupt_flag,                               // IF set, DF clear
    direction_flag | carry_flag,                  // IF clear, DF set
};
inline constexpr uint8_t call_variants = 2;

struct __attribute__((packed)) CallRecord {
    uint8_t kind;        // Kind
    uint8_t number;      // AI function number, or AL of the query
    uint8_t variant;     // index into query_flags or call_flags
    uint8_t differences; // fields the client found different from what it expected
    RegisterSet in;
    // After the call.  For a query that answered, the low word of ECX holds CX XOR the
    // segment of the INT 7Fh vector (0 when CX names the handler's segment), so that
    // the record does not depend on where DOS loaded the driver.
    RegisterSet out;
    int16_t ss_change;   // SS after - SS before
    int16_t sp_change;   // SP after - SP just before the INT or far call
};
static_assert(sizeof(CallRecord) == 88);

struct __attribute__((packed)) FileHeader {
    char magic[8];
    uint16_t count;              // records that follow
    uint16_t entry_table_offset; // DX of the query
};
static_assert(sizeof(FileHeader) == 12);

}  // namespace callconv

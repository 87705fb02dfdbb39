// How a client program reaches the AI: the INT 7Fh query and far calls through the
// entry table with a parameter block.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "platform/far.h"

namespace ai {

// The entry table, or a null pointer when no AI answers on INT 7Fh.
inline FarPtr find_entry_table() {
    if (far::vector(0x7F).is_null()) return FarPtr{0, 0};
    const dos::AiQuery q = dos::query_ai();
    return q.carry ? FarPtr{0, 0} : q.entry_table;
}

// Calls AI function n with a parameter block in the program's own segment.
inline void call(FarPtr table, int n, void* block) {
    // A static target: the pushes below move ESP, so no stack operand may follow them.
    static FarPtr entry asm("entry_target");
    entry = far::read_ptr(table.segment, uint16_t(table.offset + 4 * n));
    asm volatile("pushw %%ds\n\tpushw %w0\n\tlcallw *entry_target"
                 : : "r"(block) : "memory", "cc");
}

}  // namespace ai

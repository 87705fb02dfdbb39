// Video BIOS calls.  During installation the driver calls INT 10h itself; once
// resident it calls the handler saved at installation (see the board routines).
#pragma once
#include <cstdint>

namespace bios {

// INT 10h AX = 1A00h: AL = 1Ah when supported, BL = active display code.
struct DisplayCombination {
    uint8_t al;
    uint8_t active;
};
inline DisplayCombination read_display_combination() {
    uint16_t ax = 0x1A00, bx = 0;
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "+a"(ax), "+b"(bx) : : "cx", "dx", "memory", "cc");
    return DisplayCombination{uint8_t(ax), uint8_t(bx)};
}

}  // namespace bios

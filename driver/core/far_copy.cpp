// Byte copy between two far addresses, with the string instruction and both segment
// registers loaded for its duration (the compiled code needs DS and ES back).
#include "core/far_copy.h"

extern "C" void far_copy(FarPtr dst, FarPtr src, uint16_t count) {
    uint16_t si = src.offset, di = dst.offset, cx = count;
    asm volatile("pushw %%ds\n\tpushw %%es\n\t"
                 "movw %w3, %%ds\n\tmovw %w4, %%es\n\t"
                 "rep movsb\n\t"
                 "popw %%es\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(src.segment), "r"(dst.segment)
                 : "memory");
}

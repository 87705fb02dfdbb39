// Byte copies between two far addresses, and between far memory and the program's own,
// by the string instruction with the segment registers it needs loaded for its
// duration (the compiled code needs DS and ES back).
#include "interface/far_copy.h"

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

// ES already holds the program's own segment: only DS changes.
void copy_in(void* dst, FarPtr src, uint16_t count) {
    uint16_t si = src.offset, di = uint16_t(reinterpret_cast<uintptr_t>(dst)), cx = count;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(src.segment)
                 : "memory");
}

// DS already holds the program's own segment: only ES changes.
void copy_out(FarPtr dst, const void* src, uint16_t count) {
    uint16_t si = uint16_t(reinterpret_cast<uintptr_t>(src)), di = dst.offset, cx = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(dst.segment)
                 : "memory");
}

// BIOS calls: the video BIOS and the keyboard.  During installation the driver calls
// INT 10h itself; once resident it calls the handler saved at installation, through
// call_video.
#pragma once
#include <cstdint>

#include "platform/far.h"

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

// Registers of a video BIOS request and its answer.
struct VideoRegs {
    uint16_t ax, bx, cx, dx;
};
// A video BIOS request made to `handler` as INT 10h would make it (flags pushed, far
// call, the handler's IRET returns), so that a hook on INT 10h does not see it.  Every
// register but AX, BX, CX and DX, and the segment registers, come back as they were.
inline void call_video(FarPtr handler, VideoRegs& r) {
    asm volatile("pushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\tpushw %%ds\n\tpushw %%es\n\t"
                 "pushw %w[segment]\n\tpushw %w[offset]\n\tmovw %%sp, %%bp\n\t"
                 "pushfw\n\tlcallw *(%%bp)\n\t"
                 "addw $4, %%sp\n\tpopw %%es\n\tpopw %%ds\n\tpopl %%edi\n\tpopl %%esi\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 : [segment] "r"(handler.segment), [offset] "r"(handler.offset)
                 : "memory", "cc");
}

// AH = 00h: set the mode; bit 7 of `mode` keeps video memory.
inline void set_mode(FarPtr handler, uint8_t mode) {
    VideoRegs r{mode, 0, 0, 0};
    call_video(handler, r);
}
// AH = 0Fh: the current mode in AL.
inline uint8_t get_mode(FarPtr handler) {
    VideoRegs r{0x0F00, 0, 0, 0};
    call_video(handler, r);
    return uint8_t(r.ax);
}
// Cursor of page 0: row in the high byte, column in the low byte (AH = 03h, 02h).
inline uint16_t get_cursor(FarPtr handler) {
    VideoRegs r{0x0300, 0, 0, 0};
    call_video(handler, r);
    return r.dx;
}
inline void set_cursor(FarPtr handler, uint16_t row_column) {
    VideoRegs r{0x0200, 0, 0, row_column};
    call_video(handler, r);
}

// INT 10h AX = 4F00h (CX unused) or 4F01h (CX = mode): VBE controller or mode
// information into `buffer`, which lies in the program's own segment (ES = DS).
// Returns AX: 004Fh when the function is supported and succeeded.
inline uint16_t vbe_information(uint16_t function, uint16_t cx, void* buffer) {
    uint16_t ax = function;
    void* di = buffer;
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
                 : "+a"(ax), "+c"(cx), "+D"(di) : : "bx", "dx", "si", "memory", "cc");
    return ax;
}

// INT 16h AH = 00h: waits for a key and returns its scan code and character.
// INT 10h AX = 1130h, BH = 02h: the video BIOS's 8 x 14 character font (256 codes of
// 14 bytes, a byte a row).
inline FarPtr font_8x14() {
    uint16_t segment, offset;
    asm volatile("pushw %%bp\n\tpushw %%es\n\tint $0x10\n\tmovw %%es, %%dx\n\tmovw %%bp, %%cx\n\t"
                 "popw %%es\n\tpopw %%bp"
                 : "=d"(segment), "=c"(offset)
                 : "a"(uint16_t(0x1130)), "b"(uint16_t(0x0200))
                 : "memory", "cc");
    return FarPtr{offset, segment};
}

inline uint16_t wait_key() {
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    return ax;
}

}  // namespace bios

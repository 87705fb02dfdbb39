// The VESA BIOS Extension's information blocks and its window control, for the
// installer's detection and the programs that read video memory on a VESA board.
#pragma once
#include <cstdint>

#include "platform/bios.h"
#include "platform/far.h"

namespace vbe {

constexpr uint16_t ok = 0x004F;  // AX after a supported function that succeeded

// INT 10h AX = 4F00h.
struct __attribute__((packed)) Info {
    char signature[4];          // "VESA"
    uint16_t version;           // BCD: 0102h for 1.2
    FarPtr oem;
    uint32_t capabilities;
    FarPtr modes;
    uint16_t memory;            // 64 KB units
    uint8_t rest[512 - 20];
};
// INT 10h AX = 4F01h.
struct __attribute__((packed)) ModeInfo {
    uint16_t attributes;
    uint8_t window_a, window_b;     // bit 0 exists, bit 1 readable, bit 2 writable
    uint16_t granularity, window_size;  // KB
    uint16_t segment_a, segment_b;
    FarPtr window_function;
    uint16_t pitch;
    uint16_t width, height;
    uint8_t cell_width, cell_height, planes, bits_per_pixel, banks, memory_model;
    uint8_t rest[256 - 28];
};
static_assert(sizeof(Info) == 512 && sizeof(ModeInfo) == 256);

constexpr uint16_t attr_needed = 0x19;      // supported, colour, graphics
constexpr uint16_t attr_not_vga = 0x20;
constexpr uint16_t attr_no_window = 0x40;   // VBE 2.0: windowed access not available
constexpr uint8_t model_planar = 3, model_packed = 4;
constexpr uint8_t win_exists = 1, win_readable = 2, win_writable = 4;

// Window `window` (0 A, 1 B) moved to `position` (BH = 0) or its position asked for
// (BH = 1, the answer in DX): through the mode's window function when it has one, else
// through INT 10h AX = 4F05h.  Returns AX of INT 10h (004Fh when done); the window
// function returns nothing, so its calls count as done.
inline uint16_t window_control(FarPtr function, uint8_t bh, uint8_t window, uint16_t& dx) {
    uint16_t ax = 0x4F05, bx = uint16_t(bh << 8 | window);
    if (function.is_null()) {
        asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "+a"(ax), "+b"(bx), "+d"(dx) : : "cx", "si", "di", "memory", "cc");
        return ax;
    }
    asm volatile("lcallw *%[function]"
                 : "+a"(ax), "+b"(bx), "+d"(dx)
                 : [function] "m"(function)
                 : "cx", "si", "di", "memory", "cc");
    return ok;
}

}  // namespace vbe

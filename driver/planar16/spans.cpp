// Area spans of the 16-colour back end: one row of a solid, mixed or colour-pattern
// fill.  Solid and mixed spans are one-row boxes of the rectangle fill; a mixed span
// reduces its mix and comparison to one hardware function as a mixed rectangle does, so
// that an exclusive-or span drawn twice restores the screen.
#include "gateway/backend.h"
#include "planar16/fill.h"
#include "planar16/frame.h"

namespace {

using namespace planar;
using namespace vga;

// Loads the latches from the window byte and writes `data`: its 1 bits take Set/Reset.
inline void masked_write(uint16_t offset, uint8_t data) {
    asm volatile("movw %w0, %%fs\n\tandb %b1, %%fs:(%k2)"
                 : : "r"(display_vars.window_segment), "q"(data), "r"(uint32_t(offset)) : "memory");
}

// The walk along a colour-pattern span, static (smaller code than locals).
struct Walk {
    uint16_t row_start;   // the pattern row's first bit
    uint8_t colour;       // in Set/Reset
};
Walk walk;

}  // namespace

// A span is the one-row box of the rectangle fill: bk_fill_span and bk_fill_span_mixed
// go on to bk_fill_rect and bk_fill_rect_mixed with y as both rows.  Entered with EAX =
// x1, EDX = x2, ECX = y and the other arguments on the stack; y2 is put in front of
// them, below the return address, so that the rectangle fill's return pops it too.
// Each in its own section, so that the link leaves out one that nothing calls.
asm(R"(
    .macro SPAN_AS_RECT span, rect
    .pushsection .text.\span, "ax"
    .globl \span
\span:
    xchgl %ecx, %edx
    pushl (%esp)
    movl  %edx, 4(%esp)
    jmp   \rect
    .popsection
    .endm
    SPAN_AS_RECT bk_fill_span, bk_fill_rect
    SPAN_AS_RECT bk_fill_span_mixed, bk_fill_rect_mixed
)");

extern "C" {

// Pixel by pixel: set cells in their own colour, clear cells in the background colour,
// both with replace; the foreground colour, the mixes and the comparison play no part.
// Set/Reset changes only where the colour does.
void bk_fill_colour_pattern_span(int16_t x1, int16_t x2, int16_t y, uint16_t column, uint16_t row,
                                 uint16_t width, uint16_t, FarPtr bits, FarPtr colour_row, uint16_t fg_colour,
                                 uint16_t bg_colour, uint16_t, uint16_t, uint16_t, uint16_t) {
    if (!drawing_enabled) return;
    if (x1 > x2) { const int16_t t = x1; x1 = x2; x2 = t; }
    width &= 0xFF;
    // A pattern without cells fills solid.
    if (width == 0) return bk_fill_span(x1, x2, y, fg_colour);
    const PixelAddress at = pixel_address(x1, y);
    select_bank(at.bank);
    Walk& w = walk;
    w.colour = uint8_t(bg_colour);
    const uint8_t mode = gc_setup_masked_colour(w.colour);
    w.row_start = uint16_t((row & 0xFF) * width);
    uint16_t c = uint16_t(column % width), offset = at.offset;
    uint8_t bit = pixel_mask(x1);
    for (uint16_t n = uint16_t(x2 - x1 + 1); n; --n) {
        const uint16_t b = uint16_t(w.row_start + c);
        const uint8_t cell = (far::read8(bits + uint16_t(b >> 3)) << (b & 7)) & 0x80
                                 ? far::read8(colour_row + c) : uint8_t(bg_colour);
        if (cell != w.colour) gc_write(gc::set_reset, w.colour = cell);
        masked_write(offset, bit);
        bit = uint8_t(bit >> 1);
        if (!bit) { bit = 0x80; ++offset; }
        if (++c == width) c = 0;
    }
    gc_write(gc::mode, mode);
}
}

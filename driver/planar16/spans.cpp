// Colour-pattern spans of the 16-colour back end: one row of a colour-pattern fill.
// (Solid and mixed spans are one-row rectangles of the rectangle fill.)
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

extern "C" {

// Pixel by pixel: set cells in their own colour, clear cells in the background colour,
// both with replace; the foreground colour, the mixes and the comparison play no part.
// Set/Reset changes only where the colour does.
void bk_fill_colour_pattern_span(int16_t x1, int16_t x2, int16_t y, const PatternFill& pattern, const Paint&) {
    if (!drawing_enabled) return;
    if (x1 > x2) { const int16_t t = x1; x1 = x2; x2 = t; }
    const uint16_t width = pattern.width & 0xFF;
    const uint8_t bg_colour = uint8_t(pattern.bg_colour);
    const FarPtr bits = pattern.bits, colour_row = pattern.colour_row;
    // A pattern without cells fills solid.
    if (width == 0) return bk_fill_rect(x1, y, x2, y, pattern.fg_colour, nullptr);
    const PixelAddress at = pixel_address(x1, y);
    select_bank(at.bank);
    Walk& w = walk;
    w.colour = uint8_t(bg_colour);
    const uint8_t mode = gc_setup_masked_colour(w.colour);
    w.row_start = uint16_t((pattern.row & 0xFF) * width);
    uint16_t c = uint16_t(pattern.column % width), offset = at.offset;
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

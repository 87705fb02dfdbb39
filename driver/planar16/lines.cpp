// Lines of the 16-colour back end: solid and mixed lines through the masked-colour
// technique (line_loops.S), patterned lines pixel by pixel in two passes.  The pixels
// and the part on the screen come from the shared line geometry.
#include "interface/far_copy.h"
#include "backends/line_geometry.h"
#include "gateway/backend.h"
#include "planar16/fill.h"
#include "planar16/frame.h"

namespace {

using namespace planar;
using namespace vga;

extern "C" void line_solid();   // line_loops.S: `line` under the masked set-up in force

// Draws `line` (walked downwards) in `colour` under `function`.  A long horizontal line
// is a one-row box: whole bytes without reading; the others go through the line loops,
// a read and a write per byte like the box's edges.
__attribute__((noinline)) void draw_row(uint8_t colour, uint8_t function) {
    set_box(line.x, line.y, int16_t(line.x + line.step_x * int16_t(line.count - 1)), line.y);
    fill_box(colour, function);
}
void draw_solid_line(uint8_t colour, uint8_t function) {
    if (line.straight_increment == 0 && line.x_major && line.count > 32) return draw_row(colour, function);
    masked_setup(colour, function);
    line_solid();
    masked_done();
}

}  // namespace

// The pattern of the line in progress, one byte per position (placed by link.ld).
extern "C" uint8_t pattern_copy[48];

namespace {

// One pass of a patterned line: the pixels whose pattern entry has bit 0 equal to
// `on`, in `colour` under `function`; the walk starts at pattern position `position`.
void patterned_pass(uint8_t colour, uint8_t function, uint8_t on, uint16_t position, uint16_t length) {
    const uint8_t mode = gc_setup_masked_colour(colour);
    gc_write(gc::rotate, function);
    int32_t error = line.error;
    uint32_t linear = uint32_t(uint16_t(line.y)) * pitch() + (uint16_t(line.x) >> 3);
    const int32_t row_step = line.step_y * int32_t(pitch());
    uint8_t bit = pixel_mask(line.x);
    const uint16_t window = display_vars.window_segment;
    for (uint16_t n = line.count; n; --n) {
        if ((pattern_copy[position] & 1) == on) {
            select_bank(uint8_t(linear >> 16));
            asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tandb %b1, %%es:(%k2)\n\tpopw %%es"
                         : : "r"(window), "q"(bit), "r"(uint32_t(uint16_t(linear))) : "memory");
        }
        if (++position == length) position = 0;
        const bool minor = error >= 0;
        error += minor ? line.diagonal_increment : line.straight_increment;
        if (line.x_major || minor) {
            // One pixel along x: the next bit, or the first bit of the next byte.
            if (line.step_x > 0) {
                bit = uint8_t(bit >> 1);
                if (!bit) { bit = 0x80; ++linear; }
            } else {
                bit = uint8_t(bit << 1);
                if (!bit) { bit = 0x01; --linear; }
            }
        }
        if (!line.x_major || minor) linear += row_step;
    }
    gc_write(gc::rotate, fn::replace);
    gc_write(gc::mode, mode);
}

}  // namespace

extern "C" {

// The mix and the comparison reduced to one hardware function (frame.h).
void bk_line(const LineSegment& segment) {
    if (!drawing_enabled) return;
    const Paint* paint = segment.paint;
    if (!paint) {
        // The colour read after the steps are set: nothing kept across the call.
        if (!set_line(segment, true)) return;
        return draw_solid_line(uint8_t(segment.colour), fn::replace);
    }
    const PlanarMix m = planar_mix(paint->cmp_function, paint->fg_mix, uint8_t(segment.colour), true);
    if (!m.draw || !set_line(segment, true)) return;
    draw_solid_line(m.colour, m.function);
}

// Two passes over the same pixels: the foreground where the pattern is on, the
// background where it is off.  The position advances by the whole line's pixel count,
// also for the pixels off the screen and when a pass draws nothing.
void bk_line_patterned(const LineSegment& segment, const LinePattern& dashes, const Paint& paint) {
    const FarPtr position = dashes.position, pattern = dashes.pattern;
    const uint16_t length = dashes.length;
    if (!drawing_enabled || length == 0 || length > sizeof pattern_copy) return;
    const PlanarMix fg = planar_mix(paint.cmp_function, paint.fg_mix, uint8_t(dashes.fg_colour));
    const PlanarMix bg = planar_mix(paint.cmp_function, paint.bg_mix, uint8_t(dashes.bg_colour));
    const uint16_t start = uint16_t(far::read16(position) % length);
    if (set_line(segment, false)) {
        const uint16_t first = uint16_t((start + line.skipped) % length);
        copy_in(pattern_copy, pattern, length);
        if (fg.draw) patterned_pass(fg.colour, fg.function, 1, first, length);
        if (bg.draw) patterned_pass(bg.colour, bg.function, 0, first, length);
    }
    far::write16(position, uint16_t((start + line.total) % length));
}
}

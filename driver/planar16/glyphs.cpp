// Characters of the 16-colour back end: bit-map, multi-plane and stroke glyphs.
//
// Every glyph is drawn with the masked-colour technique (write mode 3): Set/Reset
// holds a colour and each byte written selects the pixels that take it.  The cell's
// rows are realigned to the screen's bytes; each byte is read first (the latches keep
// the pixels beside the cell) and written once per colour.  The 8-pixel cell of most
// character sets has its own loops (glyph_rows.S): bk_draw_glyph's opaque cell, and
// each colour of the transparent and mixed ones.  Only the part of a cell on the
// screen is drawn (draw/cell_cut.h): a cell that reaches past it (a scissor from
// another mode, a font larger than the mode's cells) shows its on-screen pixels as
// without the cut.
#include "interface/modes.h"
#include "draw/cell_cut.h"
#include "gateway/backend.h"
#include "planar16/frame.h"

namespace {

using namespace planar;
using namespace vga;

// The bank of a byte, selected unless it is the one recorded.
void select_bank_of(uint32_t linear) {
    const uint8_t bank = uint8_t(linear >> 16);
    if (bank != display_vars.current_bank) select_bank(bank);
}

// The glyph being drawn: its screen bytes (its part on the screen is `cell`) and its
// definitions.
struct Glyph {
    uint16_t width;           // bits per definition row
    uint16_t out_bytes;       // screen bytes each drawn row touches
    uint8_t shift;
    uint8_t left_mask, right_mask;
    uint8_t planes;           // 1 or 3
    FarPtr plane[3];
};
Glyph glyph;

// `cell` and the glyph's screen bytes; false when nothing is on the screen.
bool set_glyph(int16_t x, int16_t top, uint16_t width, uint16_t height) {
    if (!drawing_enabled || !cut_cell(x, top, width & 0xFF, height & 0xFF)) return false;
    const CellCut& g = cell;
    glyph.width = width & 0xFF;
    glyph.shift = uint8_t(g.x & 7);
    const uint16_t end = uint16_t(glyph.shift + g.columns);   // one past the last pixel, from the first byte
    glyph.out_bytes = uint16_t((end + 7) >> 3);
    glyph.left_mask = uint8_t(0xFF >> glyph.shift);
    glyph.right_mask = uint8_t(0xFF << ((8 - (end & 7)) & 7));
    if (glyph.out_bytes == 1) glyph.left_mask = glyph.right_mask = uint8_t(glyph.left_mask & glyph.right_mask);
    glyph.planes = 1;
    return true;
}

// One colour of an 8-pixel-wide bit-map cell wholly on the screen and in one bank,
// for glyph8_pass (glyph_rows.S).
struct Glyph8Job {
    uint16_t offset, rows, pitch, source, source_segment, segment;
    uint8_t shift;
    uint8_t invert;           // FFh: the 0 bits are drawn
};
JOB_FIELD(Glyph8Job, offset, GLYPH8_OFFSET);
JOB_FIELD(Glyph8Job, rows, GLYPH8_ROWS);
JOB_FIELD(Glyph8Job, pitch, GLYPH8_PITCH);
JOB_FIELD(Glyph8Job, source, GLYPH8_SOURCE);
JOB_FIELD(Glyph8Job, source_segment, GLYPH8_SOURCE_SEG);
JOB_FIELD(Glyph8Job, segment, GLYPH8_SEGMENT);
JOB_FIELD(Glyph8Job, shift, GLYPH8_SHIFT);
JOB_FIELD(Glyph8Job, invert, GLYPH8_INVERT);
extern "C" void glyph8_pass(Glyph8Job*);
Glyph8Job job8;

constexpr uint8_t zero_bits = 0x01, one_bits = 0x02;   // the values of a bit-map cell

// The 1 bits or the 0 bits of an 8-pixel-wide cell drawn whole and in one bank, by
// glyph8_pass: true when the cell is such a cell and so drawn.
bool eight_pixel_pass(uint8_t values) {
    const CellCut& g = cell;
    if (glyph.planes != 1 || glyph.width != 8 || g.columns != 8 || (values != zero_bits && values != one_bits))
        return false;
    const uint32_t linear = uint32_t(uint16_t(g.y)) * pitch() + (uint16_t(g.x) >> 3);
    if (uint16_t(linear) + uint32_t(g.rows - 1) * pitch() > 0xFFFF) return false;
    select_bank_of(linear);
    job8 = Glyph8Job{uint16_t(linear), g.rows, pitch(), uint16_t(glyph.plane[0].offset + g.row),
                     glyph.plane[0].segment, display_vars.window_segment, glyph.shift,
                     uint8_t(values == zero_bits ? 0xFF : 0x00)};
    glyph8_pass(&job8);
    return true;
}

// The 8 definition bits of plane p from bit `bit` on (may be negative), reading only
// the bytes that hold bits start to end - 1 of the row; the others count as 0.
uint8_t definition_bits(uint8_t p, int32_t bit, uint16_t start, uint16_t end) {
    const int32_t k = bit >> 3;
    uint16_t pair = 0;
    for (int32_t b = k; b <= k + 1; ++b) {
        pair = uint16_t(pair << 8);
        if (b >= 0 && b * 8 < end && b * 8 + 8 > start) pair |= far::read8(glyph.plane[p] + uint16_t(b));
    }
    return uint8_t((pair << (bit & 7)) >> 8);
}

// Of the pixels whose plane bits (p0, p1, p2) form a value v, those whose bit v is set
// in `values`.
uint8_t select_values(uint8_t values, uint8_t p0, uint8_t p1, uint8_t p2) {
    uint8_t r = 0;
    for (uint8_t v = 0; v < 8; ++v)
        if (values & (1 << v))
            r |= uint8_t((v & 1 ? p0 : ~p0) & (v & 2 ? p1 : ~p1) & (v & 4 ? p2 : ~p2));
    return r;
}

// The general loop: every drawn pixel whose value is in `values` (bit v for value v;
// a bit-map cell has values 0 and 1) takes `colour` under `function`, by a
// read-modify-write of each screen byte of each row; an 8-pixel cell drawn whole by
// glyph8_pass.
void value_pass(uint8_t colour, uint8_t function, uint8_t values) {
    // Static, so that the deepest path of the strings stays shallow on the driver's stack.
    static uint32_t linear;
    static uint16_t start, end;
    static uint8_t p[3];
    const CellCut& g = cell;
    gc_write(gc::set_reset, colour);
    gc_write(gc::rotate, function);
    if (eight_pixel_pass(values)) return gc_write(gc::rotate, fn::replace);
    linear = uint32_t(uint16_t(g.y)) * pitch() + (uint16_t(g.x) >> 3);
    for (uint16_t r = 0; r < g.rows; ++r, linear += pitch()) {
        select_bank_of(linear);
        start = uint16_t((g.row + r) * glyph.width + g.column);
        end = uint16_t(start + g.columns);
        for (uint16_t j = 0; j < glyph.out_bytes; ++j) {
            const int32_t bit = int32_t(start) + 8 * j - glyph.shift;
            for (uint8_t k = 0; k < 3; ++k) p[k] = k < glyph.planes ? definition_bits(k, bit, start, end) : 0;
            uint8_t data = select_values(values, p[0], p[1], p[2]);
            if (j == 0) data &= glyph.left_mask;
            if (j + 1 == glyph.out_bytes) data &= glyph.right_mask;
            if (data) far::and8(display_vars.window_segment, uint16_t(uint16_t(linear) + j), data);
        }
    }
    gc_write(gc::rotate, fn::replace);
}

// Opaque cell by the general loop: the background pixels, then the foreground pixels.
void opaque(uint8_t fg, uint8_t bg) {
    const MaskedColourScope masked_colour{bg};
    value_pass(bg, fn::replace, zero_bits);
    value_pass(fg, fn::replace, one_bits);
}

// The stroke directions, y growing downwards.
const int8_t step_x[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int8_t step_y[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// One pass per colour that the cell's values take (glyph.plane[] set, `colours` the
// colour of each value).
uint8_t colours[8];
void planes_cell() {
    glyph.planes = 3;
    const MaskedColourScope masked_colour{colours[0]};
    uint8_t done = 0;
    for (uint8_t v = 0; v < 8; ++v) {
        if (done & (1 << v)) continue;
        uint8_t values = 0;
        for (uint8_t u = v; u < 8; ++u)
            if (colours[u] == colours[v]) values |= uint8_t(1 << u);
        done |= values;
        value_pass(colours[v], fn::replace, values);
    }
}

// The planes and the colours of a multi-plane cell: value 0 the background, the
// others the foreground (default-colour flag 1) or their entry of the translation
// table; false when nothing of the cell is on the screen.
bool set_planes(int16_t x, int16_t top, FarPtr plane0, FarPtr plane1, FarPtr plane2, FarPtr xlate,
                uint16_t cell_width, uint16_t cell_height, uint16_t fg_colour, uint16_t bg_colour,
                uint16_t default_colour_flag) {
    if (!set_glyph(x, top, cell_width, cell_height)) return false;
    glyph.plane[0] = plane0;
    glyph.plane[1] = plane1;
    glyph.plane[2] = plane2;
    colours[0] = uint8_t(bg_colour & 0x0F);
    for (uint8_t v = 1; v < 8; ++v)
        colours[v] = uint8_t((default_colour_flag & 1 ? fg_colour : far::read8(xlate + v)) & 0x0F);
    return true;
}

}  // namespace

extern "C" {

// bk_draw_glyph (glyph_rows.S) hands transparent cells (transparent_paint) to this:
// an 8-pixel cell wholly on the screen and in one bank goes straight to glyph8_pass,
// under the masked-colour set-up a string's cells share.
void draw_glyph_transparent(int16_t x, int16_t top, FarPtr definition, const GlyphCells& cells, const Paint*) {
    const ModeRecord& screen = mode_in_force();
    const uint16_t rows = cells.height;
    const uint8_t colour = cells.fg_colour;
    if (drawing_enabled && cells.width == 8 && rows && x >= 0 && top >= 0 && uint16_t(x) + 8u <= screen.width &&
        uint16_t(top) + rows <= screen.height) {
        const uint32_t linear = uint32_t(uint16_t(top)) * pitch() + (uint16_t(x) >> 3);
        if (uint16_t(linear) + uint32_t(rows - 1) * pitch() <= 0xFFFF) {
            masked_setup(colour, fn::replace);
            select_bank_of(linear);
            job8 = Glyph8Job{uint16_t(linear), rows, pitch(), definition.offset, definition.segment,
                             display_vars.window_segment, uint8_t(x & 7), 0x00};
            glyph8_pass(&job8);
            return masked_done();
        }
    }
    if (!set_glyph(x, top, cells.width, rows)) return;
    glyph.plane[0] = definition;
    const uint8_t mode = gc_setup_masked_colour(colour);
    value_pass(colour, fn::replace, one_bits);
    gc_write(gc::mode, mode);
}

// bk_draw_glyph (glyph_rows.S) draws the plain 8-pixel cell itself and hands every
// other cell but the transparent ones on to this.  Under a paint each colour takes the hardware function of its
// own mix, as the solid fills reduce them: the 1 bits under the foreground mix, the 0
// bits under the background mix; a comparison other than none replaces, comparison 0
// (always) draws nothing.
void draw_glyph_general(int16_t x, int16_t top, FarPtr definition, const GlyphCells& cells, const Paint* paint) {
    const uint8_t fg_colour = cells.fg_colour, bg_colour = cells.bg_colour;
    if (!paint) {
        if (!set_glyph(x, top, cells.width, cells.height)) return;
        glyph.plane[0] = definition;
        return opaque(fg_colour, bg_colour);
    }
    const Paint& p = *paint;
    const PlanarMix fg = planar_mix(p.cmp_function, p.fg_mix, fg_colour);
    const PlanarMix bg = planar_mix(p.cmp_function, p.bg_mix, bg_colour);
    if (!(fg.draw || bg.draw) || !set_glyph(x, top, cells.width, cells.height)) return;
    glyph.plane[0] = definition;
    if (fg.draw && bg.draw && fg.function == fn::replace && bg.function == fn::replace)
        return opaque(fg.colour, bg.colour);
    const MaskedColourScope masked_colour{bg.colour};
    if (bg.draw) value_pass(bg.colour, bg.function, zero_bits);
    if (fg.draw) value_pass(fg.colour, fg.function, one_bits);
}

// Multi-plane cells are drawn with replace whatever the mixes and the comparison.
void bk_draw_glyph_planes(int16_t x, int16_t top, FarPtr plane0, FarPtr plane1, FarPtr plane2, FarPtr xlate,
                          uint16_t cell_width, uint16_t cell_height, uint16_t fg_colour, uint16_t bg_colour,
                          uint16_t default_colour_flag, const Paint*) {
    if (set_planes(x, top, plane0, plane1, plane2, xlate, cell_width, cell_height, fg_colour, bg_colour,
                   default_colour_flag))
        planes_cell();
}

// The commands from the cell's bottom-left pixel, each plotted pixel on the screen
// painted in the colour with replace whatever the mix and the comparison; the cell size
// plays no part.  A string without its 00h ends after 65535 commands.
void bk_draw_strokes(int16_t x, int16_t baseline, FarPtr commands, uint16_t, uint16_t, uint16_t colour,
                     const Paint*) {
    if (!drawing_enabled) return;
    const ModeRecord& screen = mode_in_force();
    const MaskedColourScope masked_colour{uint8_t(colour)};
    int32_t px = x, py = baseline;
    for (uint16_t i = 0; i < 0xFFFF; ++i) {
        const uint8_t c = far::read8(commands + i);
        if (c == 0) break;
        const uint8_t d = uint8_t(c >> 5);
        for (uint8_t n = c & 0x0F; n; --n) {
            if ((c & 0x10) && px >= 0 && py >= 0 && px < screen.width && py < screen.height) {
                const uint32_t linear = uint32_t(py) * pitch() + uint32_t(px >> 3);
                select_bank_of(linear);
                far::and8(display_vars.window_segment, uint16_t(linear), pixel_mask(int16_t(px)));
            }
            px += step_x[d];
            py += step_y[d];
        }
    }
}

}

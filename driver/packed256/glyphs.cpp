// Characters of the 256-colour back end: bit-map, multi-plane and stroke glyphs, each
// pixel a byte.
//
// Only the part of a cell on the screen is drawn (draw/cell_cut.h).  The common
// 8-pixel cell, opaque or transparent, with the plane mask full, is drawn by the
// assembly entry bk_draw_glyph itself (glyph_rows.S: the opaque one from a table of
// each nibble's four pixel bytes), as does bk_draw_glyph_run with a string's run of
// such cells; they hand every other cell to the code here.  A bit-map cell is drawn in parts that each
// lie in one bank (the rows before a bank's end, the two parts of a row across it) by
// assembly loops: the opaque 8-pixel rows again from the nibble table, transparent
// cells with the plane mask full by stores of their 1 bits, every other cell through
// the tables of both mixes' results (frame.h, marker_cells.S), which read each pixel
// first and so keep the plane mask.  Multi-plane cells are expanded row by row into
// the colours of their pixels and go out as runs (frame.h).
#include "interface/modes.h"
#include "draw/cell_cut.h"
#include "gateway/backend.h"
#include "packed256/frame.h"

// An opaque 8-pixel cell in the bank selected, for glyph_opaque8 (glyph_rows.S).
struct Glyph8Job {
    uint16_t offset, rows, pitch, segment;
    FarPtr definition;
};
JOB_FIELD(Glyph8Job, offset, GLYPH8_OFFSET);
JOB_FIELD(Glyph8Job, rows, GLYPH8_ROWS);
JOB_FIELD(Glyph8Job, pitch, GLYPH8_PITCH);
JOB_FIELD(Glyph8Job, segment, GLYPH8_SEGMENT);
JOB_FIELD(Glyph8Job, definition, GLYPH8_DEFINITION);

extern "C" {
Glyph8Job glyph8_job;
uint8_t transparent_colour;   // what bit_cell_transparent stores
void glyph_opaque8();
void bit_cell_transparent();
}

namespace {

using namespace packed;

// The glyph being drawn: its definitions, the colour of each pixel value (bit-map
// cells: 0 and 1) and how the pixels of value 0 and of the others change.
struct Glyph {
    uint8_t planes;           // 1 or 3
    uint16_t width;           // bits per definition row
    FarPtr plane[3];
    uint8_t colours[8];
    RunChoice set, clear;
};
Glyph glyph;

// `cell` for the glyph; false when none of it is on the screen.
bool cut_glyph(int16_t x, int16_t top, uint16_t width, uint16_t height) {
    glyph.width = width & 0xFF;
    return drawing_enabled && cut_cell(x, top, glyph.width, height & 0xFF);
}

// The value of pixel `bit` of the definitions: bit k from plane k.
__attribute__((noinline)) uint8_t value_at(uint16_t bit) {
    uint8_t v = 0;
    for (uint8_t k = glyph.planes; k--;)
        v = uint8_t(v << 1 | ((far::read8(glyph.plane[k] + uint16_t(bit >> 3)) >> (7 - (bit & 7))) & 1));
    return v;
}

// The cut cell, row by row: each pixel's colour into row_source, then the row as one
// run when set and clear pixels change alike, else in stretches of equal kind.
void draw_rows() {
    const bool alike = glyph.set.loop == glyph.clear.loop && glyph.set.mix == glyph.clear.mix;
    uint32_t linear = linear_address(cell.x, cell.y);
    uint16_t n = uint16_t(cell.row * glyph.width + cell.column);
    for (uint16_t r = cell.rows; r; --r, linear += pitch(), n = uint16_t(n + glyph.width)) {
        uint16_t first = 0;
        bool set = false;
        for (uint16_t c = 0; c <= cell.columns; ++c) {
            bool next = set;
            if (c < cell.columns) {
                const uint8_t v = value_at(uint16_t(n + c));
                row_source[c] = glyph.colours[v];
                next = v != 0;
            }
            if (c == cell.columns || (c && next != set && !alike)) {
                const RunChoice& choice = set ? glyph.set : glyph.clear;
                if (choice.loop) {
                    run_job.source = uint16_t(uintptr_t(row_source + first));
                    fill_run(choice, linear + first, uint16_t(c - first), 1, pitch());
                }
                first = c;
            }
            set = next;
        }
    }
}

// What draws one part of a bit-map cell, described by bit_cell_job.
using PartLoop = void (*)();

// The parts of the cut bit-map cell that each lie in one bank, in order, each set up in
// bit_cell_job with its bank selected and drawn by `part` (which may use the job up):
// the rows that end in the bank, or a row across its end in two parts.
void draw_parts(PartLoop part) {
    BitCellJob& job = bit_cell_job;
    const uint16_t p = pitch();
    uint32_t linear = linear_address(cell.x, cell.y);
    uint16_t bit = uint16_t(cell.row * glyph.width + cell.column);
    for (uint16_t rows = cell.rows; rows;) {
        const uint8_t bank = uint8_t(linear >> 16);
        const uint16_t offset = uint16_t(linear);
        const uint32_t room = 0x10000ul - offset;
        select_bank(bank);
        job = BitCellJob{offset, 1, cell.columns, p, display_vars.window_segment, glyph.plane[0], bit, glyph.width};
        uint16_t done = 1;
        if (room >= cell.columns) {
            const uint32_t fit = (room - cell.columns) / p + 1;
            done = job.rows = fit < rows ? uint16_t(fit) : rows;
            part();
        } else {
            job.columns = uint16_t(room);
            part();
            select_bank(uint8_t(bank + 1));
            job = BitCellJob{0, 1, uint16_t(cell.columns - room), p, display_vars.window_segment, glyph.plane[0],
                             uint16_t(bit + room), glyph.width};
            part();
        }
        linear += uint32_t(done) * p;
        bit = uint16_t(bit + done * glyph.width);
        rows = uint16_t(rows - done);
    }
}

// A part through the tables of both choices' results.
void tables_part() {
    pattern_through_tables(glyph.set, glyph.clear, glyph.colours[1], glyph.colours[0], always_worth, row_source);
    bit_cell();
}

// A part of an opaque 8-pixel cell: its whole rows from the nibble table, the two
// parts of a row across a bank's end through the tables.
void opaque8_part() {
    const BitCellJob& job = bit_cell_job;
    if (job.columns != 8) return tables_part();
    glyph8_job = Glyph8Job{job.offset, job.rows, job.pitch, job.segment, job.shape + uint16_t(job.bit >> 3)};
    glyph_opaque8();
}

// The cut bit-map cell: set bits in colours[1] under glyph.set, clear bits in
// colours[0] under glyph.clear.
void draw_bits() {
    if (!glyph.set.loop && !glyph.clear.loop) return;
    if (!glyph.clear.loop && copies(glyph.set)) {
        transparent_colour = glyph.colours[1];
        return draw_parts(bit_cell_transparent);
    }
    pattern_through_tables(glyph.set, glyph.clear, glyph.colours[1], glyph.colours[0], always_worth, row_source);
    draw_parts(bit_cell);
}

// Sets up a bit-map glyph: the definition, the colours and the choices of the 1 and 0
// bits (the comparison is that of the mixed operation, none for the others).
void set_bits(FarPtr definition, uint8_t fg_colour, uint8_t bg_colour, uint8_t fg_mix, uint8_t bg_mix,
              uint8_t cmp_colour, uint8_t cmp_function) {
    glyph.planes = 1;
    glyph.plane[0] = definition;
    glyph.colours[0] = bg_colour;
    glyph.colours[1] = fg_colour;
    glyph.set = choose_run(fg_mix, cmp_colour, cmp_function, false);
    glyph.clear = choose_run(bg_mix, cmp_colour, cmp_function, false);
}

// The opaque 8-pixel cell with the plane mask full, from the nibble table of its
// colours (which bk_draw_glyph made for them); false for the others.
bool draw_opaque8() {
    if (cell.columns != 8 || glyph.width != 8 || plane_mask != 0xFF) return false;
    draw_parts(opaque8_part);
    return true;
}

// Sets up a multi-plane glyph and draws it: value 0 in the background colour under
// the background mix, the others in the foreground colour (default-colour flag 1) or
// their entry of the translation table under the foreground mix.
void draw_planes(int16_t x, int16_t top, FarPtr plane0, FarPtr plane1, FarPtr plane2, FarPtr xlate,
                 uint16_t cell_width, uint16_t cell_height, uint16_t fg_colour, uint16_t bg_colour, uint8_t fg_mix,
                 uint8_t bg_mix, uint8_t cmp_colour, uint8_t cmp_function, uint16_t default_colour_flag) {
    if (!cut_glyph(x, top, cell_width, cell_height)) return;
    glyph.planes = 3;
    glyph.plane[0] = plane0;
    glyph.plane[1] = plane1;
    glyph.plane[2] = plane2;
    glyph.colours[0] = uint8_t(bg_colour);
    for (uint8_t v = 1; v < 8; ++v)
        glyph.colours[v] = default_colour_flag & 1 ? uint8_t(fg_colour) : far::read8(xlate + v);
    glyph.set = choose_run(fg_mix, cmp_colour, cmp_function, false);
    glyph.clear = choose_run(bg_mix, cmp_colour, cmp_function, false);
    if (glyph.set.loop || glyph.clear.loop) draw_rows();
}

// The stroke directions, y growing downwards.
const int8_t step_x[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int8_t step_y[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The commands from (x, baseline) under the mix and comparison: each plotted pixel on
// the screen stored directly (overpaint, the plane mask full) or read and replaced by
// its entry of the table of the mix's results.  A string without its 00h ends after
// 65535 commands.
void draw_strokes(int16_t x, int16_t baseline, FarPtr commands, uint8_t colour, uint8_t mix, uint8_t cmp_colour,
                  uint8_t cmp_function) {
    if (!drawing_enabled) return;
    const RunChoice choice = choose_run(mix, cmp_colour, cmp_function, false);
    if (!choice.loop) return;
    const bool direct = copies(choice);
    if (!direct) through_table(choice, colour, always_worth, row_source);
    const ModeRecord& screen = mode_in_force();
    const uint16_t segment = display_vars.window_segment;
    int32_t px = x, py = baseline;
    for (uint16_t i = 0; i < 0xFFFF; ++i) {
        const uint8_t c = far::read8(commands + i);
        if (c == 0) break;
        const uint8_t d = uint8_t(c >> 5);
        uint8_t n = c & 0x0F;
        if (!(c & 0x10)) {
            px += step_x[d] * n;
            py += step_y[d] * n;
            continue;
        }
        for (; n; --n, px += step_x[d], py += step_y[d]) {
            if (px < 0 || py < 0 || px >= screen.width || py >= screen.height) continue;
            const PixelAddress at = pixel_address(int16_t(px), int16_t(py));
            select_bank(at.bank);
            far::write8(segment, at.offset, direct ? colour : mix_tables[0][far::read8(segment, at.offset)]);
        }
    }
}

}  // namespace

extern "C" {

// bk_draw_glyph (glyph_rows.S) draws the common 8-pixel cell, plain or transparent,
// itself and hands every other cell on to this (the plain 8-pixel cells with the
// nibble table made for their colours).
void draw_glyph_general(int16_t x, int16_t top, FarPtr definition, const GlyphCells& cells, const Paint* paint) {
    if (!cut_glyph(x, top, cells.width, cells.height)) return;
    const Paint& p = paint ? *paint : plain_paint;
    set_bits(definition, cells.fg_colour, cells.bg_colour, p.fg_mix, p.bg_mix, p.cmp_colour, p.cmp_function);
    if (paint || !draw_opaque8()) draw_bits();
}

void bk_draw_glyph_planes(int16_t x, int16_t top, FarPtr plane0, FarPtr plane1, FarPtr plane2, FarPtr xlate,
                          uint16_t cell_width, uint16_t cell_height, uint16_t fg_colour, uint16_t bg_colour,
                          uint16_t default_colour_flag, const Paint* paint) {
    const Paint& p = paint ? *paint : plain_paint;
    draw_planes(x, top, plane0, plane1, plane2, xlate, cell_width, cell_height, fg_colour, bg_colour, p.fg_mix,
                p.bg_mix, p.cmp_colour, p.cmp_function, default_colour_flag);
}

// The cell size plays no part in strokes.
void bk_draw_strokes(int16_t x, int16_t baseline, FarPtr commands, uint16_t, uint16_t, uint16_t colour,
                     const Paint* paint) {
    const Paint& p = paint ? *paint : plain_paint;
    draw_strokes(x, baseline, commands, uint8_t(colour), p.fg_mix, p.cmp_colour, p.cmp_function);
}
}

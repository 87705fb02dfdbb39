// Markers of the 256-colour back end: the set bits of the cell's part on the screen
// under the foreground mix (the multicolour marker's overpaint their colour-array
// entries), the clear bits under the background mix, so that a background mix of
// leave-alone makes them transparent; the colour comparison plays no part.  A
// single-colour cell in one bank goes through the tables of both mixes' results in one
// assembly loop (bit_cell, marker_cells.S); of the others each row is expanded into the
// colours of its pixels, and its stretches of set and of clear bits go out as runs
// (frame.h).
#include "draw/cell_cut.h"
#include "gateway/backend.h"
#include "packed256/frame.h"

namespace {

using namespace packed;

// The marker in progress.
struct Marker {
    FarPtr shape, colours;
    bool multicolour;           // set bits take their colour-array entry, not fg_colour
    uint16_t width;
    uint8_t fg_colour, bg_colour;
    RunChoice set, clear;       // how set and clear bits change their pixels
};
Marker marker;

// Pixels first to end - 1 of the cell row at `linear` (sources in row_source) as one
// run, under the choice of set or clear bits.
void draw_run(uint32_t linear, uint16_t first, uint16_t end, bool set) {
    const RunChoice& choice = set ? marker.set : marker.clear;
    if (!choice.loop) return;
    run_job.source = uint16_t(uintptr_t(row_source + first));
    fill_run(choice, linear + first, uint16_t(end - first), 1, pitch());
}

// The cut cell, row by row: a row in one run when set and clear bits change pixels
// alike, else in stretches of equal bits.  The shape is read a byte at a time, and no
// byte after the one holding the cell's last bit.
void draw_cell() {
    const bool alike = marker.set.loop == marker.clear.loop && marker.set.mix == marker.clear.mix;
    uint32_t linear = linear_address(cell.x, cell.y);
    uint16_t n = uint16_t(cell.row * marker.width + cell.column);   // the row's first bit
    for (uint16_t r = cell.rows; r; --r, linear += pitch(), n = uint16_t(n + marker.width)) {
        FarPtr at = marker.shape + uint16_t(n >> 3);
        uint8_t bits = uint8_t(far::read8(at) << (n & 7)), left = uint8_t(8 - (n & 7));
        uint16_t first = 0;
        bool set = bits & 0x80;
        for (uint16_t c = 0; c < cell.columns;) {
            row_source[c] = !set ? marker.bg_colour
                            : marker.multicolour ? far::read8(marker.colours + uint16_t(n + c)) : marker.fg_colour;
            bool next = false;
            if (++c < cell.columns) {
                bits = uint8_t(bits << 1);
                if (!--left) {
                    at = at + 1;
                    bits = far::read8(at);
                    left = 8;
                }
                next = bits & 0x80;
            }
            if (c == cell.columns || (next != set && !alike)) {
                draw_run(linear, first, c, set);
                first = c;
            }
            set = next;
        }
    }
}

// A single-colour cell that lies in one bank through the tables of both mixes' results,
// when they are held or worth building (a marker is rarely drawn alone); false for
// the others.
bool draw_cell_through_tables() {
    if (marker.multicolour) return false;
    const uint32_t first = linear_address(cell.x, cell.y);
    const uint32_t last = first + uint32_t(cell.rows - 1) * pitch() + cell.columns - 1;
    if (first >> 16 != last >> 16) return false;
    if (!pattern_through_tables(marker.set, marker.clear, marker.fg_colour, marker.bg_colour,
                                uint32_t(cell.rows) * cell.columns * 16, row_source).loop)
        return false;
    select_bank(uint8_t(first >> 16));
    bit_cell_job = BitCellJob{uint16_t(first), cell.rows, cell.columns, pitch(), display_vars.window_segment,
                              marker.shape, uint16_t(cell.row * marker.width + cell.column), marker.width};
    bit_cell();
    return true;
}

// Sets up the marker and draws it where it is on the screen.
void draw_marker(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape, FarPtr colours,
                 bool multicolour, uint16_t fg_colour, uint16_t bg_colour, uint8_t set_mix, uint16_t bg_mix) {
    width &= 0xFF;
    height &= 0xFF;
    if (!drawing_enabled || !cut_cell(x, y, width, height)) return;
    marker.shape = shape;
    marker.colours = colours;
    marker.multicolour = multicolour;
    marker.width = width;
    marker.fg_colour = uint8_t(fg_colour);
    marker.bg_colour = uint8_t(bg_colour);
    marker.set = choose_run(set_mix, 0, 4, false);
    marker.clear = choose_run(uint8_t(bg_mix), 0, 4, false);
    if (!marker.set.loop && !marker.clear.loop) return;
    if (!draw_cell_through_tables()) draw_cell();
}

}  // namespace

extern "C" {

void bk_marker(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape, FarPtr, uint16_t fg_colour,
               uint16_t bg_colour, const Paint& paint) {
    draw_marker(x, y, width, height, shape, FarPtr{0, 0}, false, fg_colour, bg_colour, paint.fg_mix, paint.bg_mix);
}

// The foreground colour and mix play no part: set bits overpaint their entries.
void bk_marker_multicolour(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape,
                           FarPtr colours, uint16_t, uint16_t bg_colour, const Paint& paint) {
    draw_marker(x, y, width, height, shape, colours, true, 0, bg_colour, mix_code::overpaint, paint.bg_mix);
}
}

// Markers of the 256-colour back end.  Each row of the cell's part on the screen is
// expanded into the colours of its pixels, and its stretches of set and of clear shape
// bits go out as runs (frame.h): the set bits under the foreground mix (the multicolour
// marker's overpaint their colour-array entries), the clear bits under the background
// mix, so that a background mix of leave-alone makes them transparent.  The colour
// comparison plays no part in markers.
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

// Shape bit n of the cell (row-major, most significant bit first).
bool shape_bit(uint16_t n) { return (far::read8(marker.shape + uint16_t(n >> 3)) << (n & 7)) & 0x80; }

// Pixels first to end - 1 of the cell row at `linear` (sources in row_source) as one
// run, under the choice of set or clear bits.
void draw_run(uint32_t linear, uint16_t first, uint16_t end, bool set) {
    const RunChoice& choice = set ? marker.set : marker.clear;
    if (!choice.loop) return;
    run_job.source = uint16_t(uintptr_t(row_source + first));
    fill_run(choice, linear + first, uint16_t(end - first), 1, pitch());
}

// The cut cell, row by row: a row in one run when set and clear bits change pixels
// alike, else in stretches of equal bits.
void draw_cell() {
    if (!marker.set.loop && !marker.clear.loop) return;
    const bool alike = marker.set.loop == marker.clear.loop && marker.set.mix == marker.clear.mix;
    uint32_t linear = linear_address(cell.x, cell.y);
    uint16_t n = uint16_t(cell.row * marker.width + cell.column);   // the row's first bit
    for (uint16_t r = cell.rows; r; --r, linear += pitch(), n = uint16_t(n + marker.width)) {
        uint16_t first = 0;
        bool set = shape_bit(n);
        for (uint16_t c = 0; c < cell.columns;) {
            row_source[c] = !set ? marker.bg_colour
                            : marker.multicolour ? far::read8(marker.colours + uint16_t(n + c)) : marker.fg_colour;
            const bool next = ++c < cell.columns && shape_bit(uint16_t(n + c));
            if (c == cell.columns || (next != set && !alike)) {
                draw_run(linear, first, c, set);
                first = c;
            }
            set = next;
        }
    }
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
    draw_cell();
}

}  // namespace

extern "C" {

void bk_marker(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape, FarPtr, uint16_t fg_colour,
               uint16_t bg_colour, uint16_t fg_mix, uint16_t bg_mix, uint16_t, uint16_t) {
    draw_marker(x, y, width, height, shape, FarPtr{0, 0}, false, fg_colour, bg_colour, uint8_t(fg_mix), bg_mix);
}

// The foreground colour and mix play no part: set bits overpaint their entries.
void bk_marker_multicolour(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape,
                           FarPtr colours, uint16_t, uint16_t bg_colour, uint16_t, uint16_t bg_mix, uint16_t,
                           uint16_t) {
    draw_marker(x, y, width, height, shape, colours, true, 0, bg_colour, 2, bg_mix);
}
}

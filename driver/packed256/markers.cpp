// Markers of the 256-colour back end: the set bits of the cell's part on the screen
// under the foreground mix (the multicolour marker's overpaint their colour-array
// entries), the clear bits under the background mix, so that a background mix of
// leave-alone makes them transparent; the colour comparison plays no part.  How the
// bits change their pixels is chosen once per call.  The common cell (single colour,
// rows of at most 8 pixels, both mixes overpainting with the plane mask full, wholly on
// the screen in one bank) goes to marker8_cell (marker_cells.S), which stores each
// row's pixel bytes from the nibble table of the two colours; another single-colour
// cell in one bank goes through the tables of both mixes' results in one assembly
// loop (bit_cell); of the others each row is expanded into the colours of its pixels,
// and its stretches of set and of clear bits go out as runs (frame.h).
#include "draw/cell_cut.h"
#include "gateway/backend.h"
#include "interface/modes.h"
#include "packed256/frame.h"

// The markers' common cell for marker8_cell: `rows` rows a pitch apart from window
// offset `offset`, their bits in the row words at `words`, each row's pixels stored by
// the routines `head` (the first four) and `tail` (the rest) of the cell's width.
struct Marker8Job {
    uint16_t offset, rows, pitch, segment;
    uint16_t words;
    uint16_t head, tail;
};
JOB_FIELD(Marker8Job, offset, MARKER8_OFFSET);
JOB_FIELD(Marker8Job, rows, MARKER8_ROWS);
JOB_FIELD(Marker8Job, pitch, MARKER8_PITCH);
JOB_FIELD(Marker8Job, segment, MARKER8_SEGMENT);
JOB_FIELD(Marker8Job, words, MARKER8_WORDS);
JOB_FIELD(Marker8Job, head, MARKER8_HEAD);
JOB_FIELD(Marker8Job, tail, MARKER8_TAIL);

extern "C" {
Marker8Job marker8_job;
void marker8_cell();
// The head and tail routines of the cells of width 1 to 8.
extern const uint16_t marker_stores[8][2];
// glyph_nibbles (glyph_rows.S) made for foreground `colours` & FFh and background
// `colours` >> 8.
void hold_glyph_nibbles(uint16_t colours);
}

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
uint16_t cell_height;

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

// The cell with its top-left pixel at (x, y), where it is on the screen.
void draw_marker(int16_t x, int16_t y) {
    if (cut_cell(x, y, marker.width, cell_height) && !draw_cell_through_tables()) draw_cell();
}

}  // namespace

void bk_markers(const MarkerCells& cells, const Paint& paint) {
    if (!drawing_enabled) return;
    const MarkerRecord& m = cells.record;
    marker.shape = m.shape;
    marker.colours = m.colours;
    const bool multicolour = marker.multicolour = m.flags & multicolour_marker;
    marker.width = m.width;
    cell_height = m.height;
    marker.fg_colour = uint8_t(cells.fg_colour);
    marker.bg_colour = uint8_t(cells.bg_colour);
    // Set bits of a multicolour marker overpaint their entries whatever the foreground mix.
    marker.set = choose_run(multicolour ? mix_code::overpaint : paint.fg_mix, 0, compare::none, false);
    marker.clear = choose_run(paint.bg_mix, 0, compare::none, false);
    if (!marker.set.loop && !marker.clear.loop) return;
    const bool common = cells.rows && !multicolour && m.width <= 8 && copies(marker.set) && copies(marker.clear);
    const ModeRecord& screen = mode_in_force();
    const uint16_t last_x = uint16_t(screen.width - m.width), last_y = uint16_t(screen.height - m.height);
    const uint32_t span = uint32_t(m.height - 1) * pitch() + m.width - 1;   // first pixel to last
    if (common) {
        hold_glyph_nibbles(uint16_t(cells.bg_colour << 8 | marker.fg_colour));
        marker8_job = Marker8Job{0, m.height, pitch(), display_vars.window_segment, uint16_t(uintptr_t(cells.rows)),
                                 marker_stores[m.width - 1][0], marker_stores[m.width - 1][1]};
    }
    FarPtr point = cells.points;
    for (uint16_t k = cells.count; k; --k, point.offset = uint16_t(point.offset + 4)) {
        const int16_t x = int16_t(far::read16(point) - (m.width >> 1));
        const int16_t y = int16_t(far::read16(point + 2) - (m.height >> 1));
        if (common && uint16_t(x) <= last_x && uint16_t(y) <= last_y) {
            const uint32_t first = linear_address(x, y);
            if (uint16_t(first >> 16) == uint16_t((first + span) >> 16)) {
                select_bank(uint8_t(first >> 16));
                marker8_job.offset = uint16_t(first);
                marker8_cell();
                continue;
            }
        }
        draw_marker(x, y);
    }
}

// Markers of the 16-colour back end.  Every pixel of the cell's part on the screen is
// written with replace: the shape's set bits in the foreground colour (or their entry
// of the colour array), its clear bits in the background colour; the mixes and the
// comparison play no part.
//
// Masked-colour technique (write mode 3, read mode 1): each cell row's bytes are first
// written in the background colour, then the set bits in the foreground colour, one
// read-modify-write per byte and colour.  The technique is set up once for a call's
// cells (masked_setup, frame.h), so that a single-colour cell costs two Set/Reset
// writes.  The common cell, single colour with rows of at most 9 pixels wholly on the
// screen, goes to marker_cell (marker_rows.S), whose shape rows are the call's row
// words; the other cells are drawn here.
#include "draw/cell_cut.h"
#include "interface/modes.h"
#include "gateway/backend.h"
#include "planar16/frame.h"

namespace {

using namespace planar;
using namespace vga;

// One marker cell's rows for the loops in marker_rows.S.
struct MarkerJob {
    uint16_t offset;
    uint16_t rows;
    uint16_t pitch;
    uint16_t segment;
    uint16_t middle;        // whole bytes between a row's first and last byte
    uint8_t left, right;    // masks of the first and the last byte (one byte: both in left)
    uint8_t bank;
    uint8_t bytes;          // of a row
    uint16_t words;         // own-segment offset of the cell's row words (marker_cell)
    uint8_t shift;          // x mod 8 of the first pixel
    uint8_t first_bank;
    uint8_t bg, fg;
};
JOB_FIELD(MarkerJob, offset, MARKER_JOB_OFFSET);
JOB_FIELD(MarkerJob, rows, MARKER_JOB_ROWS);
JOB_FIELD(MarkerJob, pitch, MARKER_JOB_PITCH);
JOB_FIELD(MarkerJob, segment, MARKER_JOB_SEGMENT);
JOB_FIELD(MarkerJob, middle, MARKER_JOB_MIDDLE);
JOB_FIELD(MarkerJob, left, MARKER_JOB_LEFT);
JOB_FIELD(MarkerJob, right, MARKER_JOB_RIGHT);
JOB_FIELD(MarkerJob, bank, MARKER_JOB_BANK);
JOB_FIELD(MarkerJob, bytes, MARKER_JOB_BYTES);
JOB_FIELD(MarkerJob, words, MARKER_JOB_WORDS);
JOB_FIELD(MarkerJob, shift, MARKER_JOB_SHIFT);
JOB_FIELD(MarkerJob, first_bank, MARKER_JOB_FIRST);
JOB_FIELD(MarkerJob, bg, MARKER_JOB_BG);
JOB_FIELD(MarkerJob, fg, MARKER_JOB_FG);
}  // namespace

// The cell in progress.
extern "C" MarkerJob marker_job;
MarkerJob marker_job;

namespace {

extern "C" {
// Every pixel of the cell in Set/Reset.
void marker_fill_rows(const MarkerJob*);
// A whole single-colour cell of rows of at most 9 pixels wholly on the screen, the
// masked-colour technique set up: the background, then the set bits of its row words.
void marker_cell(MarkerJob*);
}

// The shape of the marker in progress, for the rasterisers written here.
struct Marker {
    FarPtr shape, colours;
    uint16_t width;         // bits from one cell row to the next
    uint16_t shape_bytes;   // bytes the W x H bits occupy
    uint32_t linear;        // the first byte of the cut cell's first row
};
Marker marker;

// Loads the latches from the window byte and writes `data`: its 1 bits take Set/Reset.
inline void masked_write(uint16_t offset, uint8_t data) {
    asm volatile("movw %w0, %%fs\n\tandb %b1, %%fs:(%k2)"
                 : : "r"(display_vars.window_segment), "q"(data), "r"(uint32_t(offset)) : "memory");
}

uint8_t shape_byte(uint16_t i) { return i < marker.shape_bytes ? far::read8(marker.shape + i) : 0; }

// The rows of the cut cell as byte runs for the loops, and the bank of the first one.
void set_job() {
    const uint32_t linear = uint32_t(uint16_t(cell.y)) * pitch() + (uint16_t(cell.x) >> 3);
    const uint16_t first = uint16_t(cell.x & 7), last = uint16_t(first + cell.columns - 1);
    marker_job.offset = uint16_t(linear);
    marker_job.rows = cell.rows;
    marker_job.bytes = uint8_t((last >> 3) + 1);
    marker_job.middle = uint16_t(marker_job.bytes - 2);
    marker_job.left = uint8_t(0xFF >> first);
    marker_job.right = uint8_t(0xFF << (7 - (last & 7)));
    if (marker_job.bytes == 1) marker_job.left &= marker_job.right;
    marker_job.bank = marker_job.first_bank = uint8_t(linear >> 16);
    marker_job.shift = uint8_t(first);
    select_bank(marker_job.bank);
}

// For the rasterisers written here: the shape, and the technique set up in the
// background colour.
void begin_marker(uint16_t width, uint16_t height, FarPtr shape, FarPtr colours) {
    marker.shape = shape;
    marker.colours = colours;
    marker.width = width;
    marker.shape_bytes = uint16_t((uint32_t(width) * height + 7) >> 3);
    marker.linear = uint32_t(marker_job.first_bank) << 16 | marker_job.offset;
    masked_setup(marker_job.bg, vga::fn::replace);
}

// The cell's rows again from the first, in the bank of the first.
void restart_rows() {
    if (marker_job.bank != marker_job.first_bank) select_bank(marker_job.bank = marker_job.first_bank);
}

// The walk over the cut cell's rows, static (smaller code than locals).
struct Walk {
    uint32_t linear;     // the row's first byte
    int32_t position;    // fill_shape: the shape bit shown by the row's first screen bit
    uint16_t first;      // fill_colours: the row's first shape bit
    uint8_t colour;      // fill_colours: the colour in Set/Reset
};
Walk walk;

// The shape's set bits of the cut cell in Set/Reset.  Screen byte j of a row shows the
// eight shape bits from bit (first bit of the row) - (x mod 8) + 8 j on.
void fill_shape() {
    Walk& w = walk;
    w.linear = marker.linear;
    w.position = int32_t(cell.row) * marker.width + cell.column - (cell.x & 7);
    for (uint16_t r = cell.rows; r; --r, w.linear += pitch(), w.position += marker.width) {
        select_bank(uint8_t(w.linear >> 16));
        uint16_t offset = uint16_t(w.linear);
        uint16_t i = uint16_t(w.position >> 3);   // FFFFh for the bits before the shape
        const uint8_t shift = uint8_t(8 - (w.position & 7));
        uint16_t pair = shape_byte(i);
        for (uint16_t j = marker_job.bytes; j; --j, ++offset) {
            pair = uint16_t(pair << 8 | shape_byte(++i));
            uint8_t bits = uint8_t(pair >> shift);
            if (j == marker_job.bytes) bits &= marker_job.left;
            else if (j == 1) bits &= marker_job.right;
            masked_write(offset, bits);
        }
    }
}

// The set bits of the cut cell, each in its entry of the colour array.
void fill_colours() {
    Walk& w = walk;
    w.linear = marker.linear;
    w.first = uint16_t(cell.row * marker.width + cell.column);   // at most 65024
    w.colour = 0xFF;
    for (uint16_t r = cell.rows; r; --r, w.linear += pitch(), w.first = uint16_t(w.first + marker.width)) {
        select_bank(uint8_t(w.linear >> 16));
        uint16_t offset = uint16_t(w.linear);
        uint8_t bit = pixel_mask(cell.x);
        uint16_t k = w.first;
        for (uint16_t c = cell.columns; c; --c, ++k) {
            if ((shape_byte(uint16_t(k >> 3)) << (k & 7)) & 0x80) {
                const uint8_t entry = far::read8(marker.colours + k);
                if (entry != w.colour) masked_setup(w.colour = entry, fn::replace);
                masked_write(offset, bit);
            }
            bit = uint8_t(bit >> 1);
            if (!bit) { bit = 0x80; ++offset; }
        }
    }
}

// A cell that marker_cell does not draw: multicolour, or single-colour but reaching
// off the screen or with rows of more than 9 pixels.
void draw_general(const MarkerRecord& m, int16_t x, int16_t y) {
    if (!cut_cell(x, y, m.width, m.height)) return;
    set_job();
    begin_marker(m.width, m.height, m.shape, m.colours);
    marker_fill_rows(&marker_job);
    if (m.flags & multicolour_marker) {
        fill_colours();
    } else {
        masked_setup(marker_job.fg, fn::replace);
        restart_rows();
        fill_shape();
    }
}

}  // namespace

void bk_markers(const MarkerCells& cells, const Paint&) {
    if (!drawing_enabled) return;
    const MarkerRecord& m = cells.record;
    const ModeRecord& screen = mode_in_force();
    const bool common = cells.rows && !(m.flags & multicolour_marker) && m.width <= 9;
    marker_job.pitch = pitch();
    marker_job.segment = display_vars.window_segment;
    marker_job.bg = uint8_t(cells.bg_colour);
    marker_job.fg = uint8_t(cells.fg_colour);
    marker_job.words = uint16_t(uintptr_t(cells.rows));
    const uint16_t last_x = uint16_t(screen.width - m.width), last_y = uint16_t(screen.height - m.height);
    FarPtr point = cells.points;
    for (uint16_t k = cells.count; k; --k, point.offset = uint16_t(point.offset + 4)) {
        const int16_t x = int16_t(far::read16(point) - (m.width >> 1));
        const int16_t y = int16_t(far::read16(point + 2) - (m.height >> 1));
        if (common && uint16_t(x) <= last_x && uint16_t(y) <= last_y) {
            cell = CellCut{0, m.width, 0, m.height, x, y};
            set_job();
            if (!masked.active) masked_setup(marker_job.bg, fn::replace);
            marker_cell(&marker_job);
        } else {
            draw_general(m, x, y);
        }
    }
    masked_end();
}

// Markers of the 16-colour back end.  Every pixel of the cell's part on the screen is
// written with replace: the shape's set bits in the foreground colour (or their entry
// of the colour array), its clear bits in the background colour; the mixes and the
// comparison play no part.
//
// Masked-colour technique (write mode 3, read mode 1): each cell row's bytes are first
// written in the background colour, then the set bits in the foreground colour, one
// read-modify-write per byte and colour, so that Set/Reset changes once for a
// single-colour marker rather than once per pixel.  bk_marker itself (marker_rows.S)
// draws the common cell, single colour with rows of at most 9 pixels wholly on the
// screen, in assembly; the other cells are drawn here.
#include "draw/cell_cut.h"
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
    uint16_t shape;         // the shape's segment, so that its offset is below 16
    uint16_t bit;           // the first row's first bit from that segment's start
    uint16_t width;
    uint16_t last;          // the shape's last byte from the segment's start
    uint16_t keep;          // the top `width` bits
    uint8_t shift;          // x mod 8 of the first pixel
    uint8_t first_bank;
    uint8_t bg, fg;
    uint8_t mode;           // the GC mode found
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
JOB_FIELD(MarkerJob, shape, MARKER_JOB_SHAPE);
JOB_FIELD(MarkerJob, bit, MARKER_JOB_BIT);
JOB_FIELD(MarkerJob, width, MARKER_JOB_WIDTH);
JOB_FIELD(MarkerJob, last, MARKER_JOB_LAST);
JOB_FIELD(MarkerJob, keep, MARKER_JOB_KEEP);
JOB_FIELD(MarkerJob, shift, MARKER_JOB_SHIFT);
JOB_FIELD(MarkerJob, first_bank, MARKER_JOB_FIRST);
JOB_FIELD(MarkerJob, bg, MARKER_JOB_BG);
JOB_FIELD(MarkerJob, fg, MARKER_JOB_FG);
JOB_FIELD(MarkerJob, mode, MARKER_JOB_MODE);
}  // namespace

// The cell in progress; bk_marker (marker_rows.S) sets it up for cells wholly on the screen.
extern "C" MarkerJob marker_job;
MarkerJob marker_job;

namespace {

extern "C" {
// Every pixel of the cell in Set/Reset.
void marker_fill_rows(const MarkerJob*);
// A whole single-colour cell of rows of at most 9 pixels wholly on the screen, from
// the register rest state back to it.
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
void set_job(uint16_t width, uint16_t height, FarPtr shape, uint16_t fg, uint16_t bg) {
    const uint32_t linear = uint32_t(uint16_t(cell.y)) * pitch() + (uint16_t(cell.x) >> 3);
    const uint16_t first = uint16_t(cell.x & 7), last = uint16_t(first + cell.columns - 1);
    marker_job.offset = uint16_t(linear);
    marker_job.rows = cell.rows;
    marker_job.pitch = pitch();
    marker_job.segment = display_vars.window_segment;
    marker_job.bytes = uint8_t((last >> 3) + 1);
    marker_job.middle = uint16_t(marker_job.bytes - 2);
    marker_job.left = uint8_t(0xFF >> first);
    marker_job.right = uint8_t(0xFF << (7 - (last & 7)));
    if (marker_job.bytes == 1) marker_job.left &= marker_job.right;
    marker_job.bank = marker_job.first_bank = uint8_t(linear >> 16);
    marker_job.shape = uint16_t(shape.segment + (shape.offset >> 4));
    marker_job.bit = uint16_t(((shape.offset & 15) << 3) + cell.row * width);
    marker_job.width = width;
    marker_job.last = uint16_t((shape.offset & 15) + ((width * height - 1) >> 3));
    marker_job.keep = uint16_t(0xFFFF << (16 - width));
    marker_job.shift = uint8_t(first);
    marker_job.bg = uint8_t(bg);
    marker_job.fg = uint8_t(fg);
    select_bank(marker_job.bank);
}

// For the rasterisers written here: the shape, and the technique set up in the
// background colour; returns the GC mode to put back.
uint8_t begin_marker(uint16_t width, uint16_t height, FarPtr shape, FarPtr colours) {
    marker.shape = shape;
    marker.colours = colours;
    marker.width = width;
    marker.shape_bytes = uint16_t((uint32_t(width) * height + 7) >> 3);
    marker.linear = uint32_t(marker_job.first_bank) << 16 | marker_job.offset;
    return gc_setup_masked_colour(marker_job.bg);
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
                if (entry != w.colour) gc_write(gc::set_reset, w.colour = entry);
                masked_write(offset, bit);
            }
            bit = uint8_t(bit >> 1);
            if (!bit) { bit = 0x80; ++offset; }
        }
    }
}

}  // namespace

extern "C" {

// Set by bk_marker_multicolour (marker_rows.S) for the one cell it passes on to
// marker_general.
bool multicolour_cell;

// bk_marker (marker_rows.S) for the cells it does not draw itself, and the multicolour
// cells: those and single-colour cells that reach off the screen or have rows of more
// than 9 pixels are drawn in C.
void marker_general(int16_t x, int16_t y, uint16_t width, uint16_t height, FarPtr shape, FarPtr colours,
                    uint16_t fg_colour, uint16_t bg_colour, const Paint&) {
    const bool multicolour = multicolour_cell;
    multicolour_cell = false;
    width &= 0xFF;
    height &= 0xFF;
    if (!drawing_enabled || !cut_cell(x, y, width, height)) return;
    set_job(width, height, shape, fg_colour, bg_colour);
    if (!multicolour && width <= 9 && cell.columns == width) return marker_cell(&marker_job);
    const uint8_t mode = begin_marker(width, height, shape, colours);
    marker_fill_rows(&marker_job);
    if (multicolour) {
        fill_colours();
    } else {
        gc_write(gc::set_reset, marker_job.fg);
        restart_rows();
        fill_shape();
    }
    gc_write(gc::mode, mode);
}

}

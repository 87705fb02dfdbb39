// Markers: HSMARK sets the marker shape (the task state's marker record), HMRK and
// HCMRK draw one marker cell centred on each point of a list.  Shared by both programs;
// how a cell's pixels combine with the screen is the back end's.
#include "interface/far_copy.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

// The cells of the call in progress; the marker record is the task state's.
MarkerCells cells;
MarkerRecord& marker = cells.record;

// Cells of at most this many rows and columns reach the back ends as row words too.
constexpr uint16_t max_row_words = 16;

// The shape's rows into `rows` (max_row_words of them at most): W bits each, running
// on from row to row in the shape, read a byte at a time and no byte past the last.
void shape_rows(uint16_t* rows) {
    uint32_t bits = 0;   // the next bits at the top
    uint16_t held = 0, next = 0;
    for (uint16_t r = 0; r < marker.height; ++r) {
        while (held < marker.width) {
            bits |= uint32_t(far::read8(marker.shape + next++)) << (24 - held);
            held = uint16_t(held + 8);
        }
        rows[r] = uint16_t(bits >> 16) & uint16_t(0xFFFF << (16 - marker.width));
        bits <<= marker.width;
        held = uint16_t(held - marker.width);
    }
}

// A marker on each point of the block (L / 4 of them: a partial last point does not
// count), after one on the current position for HCMRK; the last point becomes the
// current position.  A cell of width or height 0 draws nothing.
void draw_markers(bool at_current_position) {
    if (!ts::present()) return;
    load_attributes();
    read_task_state(&marker, TS(marker_record), sizeof marker);
    const uint16_t points = uint16_t(block::length() >> 2);
    if (marker.width && marker.height) {
        uint16_t rows[max_row_words];   // the row words, for the calls below
        cells.rows = nullptr;
        if (marker.width <= max_row_words && marker.height <= max_row_words) {
            shape_rows(rows);
            cells.rows = rows;
        }
        const DrawAttributes& a = attributes;
        cells.fg_colour = a.fg_colour;
        cells.bg_colour = a.bg_colour;
        cells.points = task_state + TS(cur_x);
        cells.count = 1;
        if (at_current_position) bk_markers(cells, a.paint);
        cells.points = param_block + 2;
        cells.count = points;
        bk_markers(cells, a.paint);
    }
    if (points) {
        const uint16_t last = uint16_t(points * 4 - 2);
        ts::write16<TS(cur_x)>(block::read16(last));
        ts::write16<TS(cur_y)>(block::read16(uint16_t(last + 2)));
    }
}

}  // namespace

void HMRK() { draw_markers(false); }
void HCMRK() { draw_markers(true); }

// The record is the block's first 16 bytes; a shorter block gives what it holds and
// zeros after it.  The shape and colours stay the caller's.
void HSMARK() {
    if (!ts::present()) return;
    const uint16_t length = block::length();
    marker = MarkerRecord{};
    copy_in(&marker, param_block, length >= sizeof marker - 2 ? sizeof marker : uint16_t(length + 2));
    copy_out(task_state + TS(marker_record), &marker, sizeof marker);
}

// Markers: HSMARK sets the marker shape (the task state's marker record), HMRK and
// HCMRK draw one marker cell centred on each point of a list.  Shared by both programs;
// how a cell's pixels combine with the screen is the back end's.
#include "interface/far_copy.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

constexpr uint8_t multicolour_flag = 0x80;

// The marker record as the task state holds it: the first 16 bytes of the HSMARK block.
struct __attribute__((packed)) MarkerRecord {
    uint16_t length;
    uint8_t width, height, flags, unused[3];
    FarPtr shape, colours;
};
static_assert(sizeof(MarkerRecord) == 16);
MarkerRecord marker;

// What every marker of a call is drawn with.
struct Painter {
    void (*paint)(int16_t, int16_t, uint16_t, uint16_t, FarPtr, FarPtr, uint16_t, uint16_t, const Paint&);
    uint16_t half_width, half_height;
};
Painter painter;

// One marker cell centred on (x, y): an odd size exactly, an even one half a pixel up
// and to the left.
void draw_marker(int16_t x, int16_t y) {
    const DrawAttributes& a = attributes;
    painter.paint(int16_t(x - painter.half_width), int16_t(y - painter.half_height), marker.width, marker.height,
                  marker.shape, marker.colours, a.fg_colour, a.bg_colour, a.paint);
}

// A marker on each point of the block (L / 4 of them: a partial last point does not
// count), after one on the current position for HCMRK; the last point becomes the
// current position.  A cell of width or height 0 draws nothing.
void draw_markers(bool at_current_position) {
    if (!ts::present()) return;
    load_attributes();
    read_task_state(&marker, TS(marker_record), sizeof marker);
    painter = Painter{marker.flags & multicolour_flag ? bk_marker_multicolour : bk_marker,
                      uint16_t(marker.width >> 1), uint16_t(marker.height >> 1)};
    const uint16_t points = uint16_t(block::length() >> 2);
    if (marker.width && marker.height) {
        if (at_current_position) draw_marker(int16_t(ts::read16<TS(cur_x)>()), int16_t(ts::read16<TS(cur_y)>()));
        FarPtr point = param_block + 2;
        for (uint16_t k = points; k; --k, point.offset = uint16_t(point.offset + 4))
            draw_marker(int16_t(far::read16(point)), int16_t(far::read16(point + 2)));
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

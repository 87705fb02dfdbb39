// The pixels of a line, shared by both back ends so that they draw the same ones:
// Bresenham stepping along the major axis, with the minor coordinate moving when the
// error term is at least 0 (a tie moves it towards the end point), and the part of
// the line that lies on the screen found exactly, without stepping through the rest.
#pragma once
#include <cstdint>

// The pixels k = 0 to total - 1 of the line from (x0, y0), as the back end draws them:
// `count` pixels from (x, y), which is pixel `skipped` of the line (or, for a reversed
// line, the same set of pixels walked from the other end).  Each step moves the major
// coordinate by its step; if error >= 0 it also moves the minor coordinate and adds
// `diagonal_increment`, otherwise it adds `straight_increment`.
struct LineSteps {
    int16_t x, y;
    uint16_t count;
    uint16_t skipped;
    uint32_t total;    // up to 65536
    bool x_major;
    int8_t step_x, step_y;
    int32_t error;
    int32_t straight_increment;   // 2 minor
    int32_t diagonal_increment;   // 2 minor - 2 major
};
extern LineSteps line;

struct LineSegment;
// Sets `line` for the segment's line from (x0, y0) to (x1, y1), its end pixel drawn when
// bit 0 of `last_pixel` is 1, cut to the screen of the mode in force; false when no
// pixel of it is on the screen.  With `downward` the pixels may be walked from the other
// end, so that step_y is never -1 (for lines whose pixels do not depend on the order).
bool set_line(const LineSegment& segment, bool downward);

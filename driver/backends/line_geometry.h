// The pixels of a line, shared by both back ends so that they draw the same ones:
// Bresenham stepping along the major axis, with the minor coordinate moving when the
// error term is at least 0 (a tie moves it towards the end point), and the part of
// the line that lies on the screen found exactly, without stepping through the rest.
#pragma once

/* Offsets of the fields that the assembly reads and writes. */
#define LINE_SEGMENT_X0 0       /* LineSegment (gateway/backend.h) */
#define LINE_SEGMENT_Y0 2
#define LINE_SEGMENT_X1 4
#define LINE_SEGMENT_Y1 6
#define LINE_SEGMENT_LAST 10
#define LINE_X 0                /* LineSteps */
#define LINE_Y 2
#define LINE_COUNT 4
#define LINE_SKIPPED 6
#define LINE_TOTAL 8
#define LINE_X_MAJOR 12
#define LINE_STEP_X 13
#define LINE_STEP_Y 14
#define LINE_ERROR 16
#define LINE_STRAIGHT 20
#define LINE_DIAGONAL 24

#ifndef __ASSEMBLER__
#include <cstddef>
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

static_assert(offsetof(LineSteps, x) == LINE_X && offsetof(LineSteps, y) == LINE_Y &&
              offsetof(LineSteps, count) == LINE_COUNT && offsetof(LineSteps, skipped) == LINE_SKIPPED &&
              offsetof(LineSteps, total) == LINE_TOTAL && offsetof(LineSteps, x_major) == LINE_X_MAJOR &&
              offsetof(LineSteps, step_x) == LINE_STEP_X && offsetof(LineSteps, step_y) == LINE_STEP_Y &&
              offsetof(LineSteps, error) == LINE_ERROR && offsetof(LineSteps, straight_increment) == LINE_STRAIGHT &&
              offsetof(LineSteps, diagonal_increment) == LINE_DIAGONAL);
// The back ends' line loops read the fields at these widths.
static_assert(sizeof(LineSteps::x) == 2 && sizeof(LineSteps::count) == 2 && sizeof(LineSteps::x_major) == 1 &&
              sizeof(LineSteps::error) == 4 && sizeof(LineSteps::straight_increment) == 4);

struct LineSegment;
extern "C" {
// Sets `line` for the segment's line from (x0, y0) to (x1, y1), its end pixel drawn when
// bit 0 of `last_pixel` is 1, cut to the screen of the mode in force; false when no
// pixel of it is on the screen.  With `downward` the pixels may be walked from the other
// end, so that step_y is never -1 (for lines whose pixels do not depend on the order).
// A line with both end points on the screen is set in line_steps.S; the others go on
// to set_line_cut, which finds the part on the screen.
bool set_line(const LineSegment& segment, bool downward);
bool set_line_cut(const LineSegment& segment, bool downward);
}
#endif

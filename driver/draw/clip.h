// Clipping of rectangles to the scissor of the current task state and to the screen
// of the mode in force, shared by the functions that clip.
#pragma once
#include <cstdint>

#include "interface/task_state.h"

// Inclusive corners, on the screen.
struct ClipRect {
    int16_t x1, y1, x2, y2;
};
extern ClipRect clipped;

// The scissor of the current task state cut to the screen of the mode in force (left
// beyond right, or top beyond bottom, when nothing of the screen is inside it).
const Scissor& visible_scissor();

// Clips the width x height rectangle at (x, y) (widths and heights of 0 or less are
// empty) into `clipped`; false when nothing is left.  The sums are 32-bit, so no
// corner wraps round, and a scissor larger than the screen (from a task state set up
// in another mode) is cut to the screen.
bool clip_rect(int16_t x, int16_t y, int16_t width, int16_t height);

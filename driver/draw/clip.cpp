// Clipping to the scissor and the screen.
#include "draw/clip.h"

#include "interface/task_state.h"

// Intersects a rectangle with the scissor, read afresh from the task state on each call, and
// leaves the result here until the next successful clip overwrites it.
ClipRect clipped;

namespace {
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
}  // namespace

const Scissor& visible_scissor() {
    // Shared by all callers: the next call changes what an earlier returned reference shows.
    static Scissor s;
    read_task_state(&s, TS(scissor_left), sizeof s);
    limit_to_screen(s);
    return s;
}

bool clip_rect(int16_t x, int16_t y, int16_t width, int16_t height) {
    const Scissor& s = visible_scissor();
    const int32_t x1 = max32(x, s.left);
    const int32_t y1 = max32(y, s.top);
    // Inclusive: x = -5, width 10 ends at 4; width 0 ends at x - 1, before x1, so the test below
    // rejects it.
    const int32_t x2 = min32(int32_t(x) + width - 1, s.right);
    const int32_t y2 = min32(int32_t(y) + height - 1, s.bottom);
    if (x1 > x2 || y1 > y2) return false;
    clipped = ClipRect{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
    return true;
}

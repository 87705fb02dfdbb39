// Clipping to the scissor and the screen.
#include "draw/clip.h"

#include "core/modes.h"
#include "core/task_state.h"

ClipRect clipped;

namespace {
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Fields of the scissor in the task state, in their order there.
struct Scissor {
    int16_t left, right, bottom, top;
};
static_assert(TS(scissor_right) == TS(scissor_left) + 2 && TS(scissor_top) == TS(scissor_left) + 6);
}  // namespace

bool clip_rect(int16_t x, int16_t y, int16_t width, int16_t height) {
    static Scissor s;
    far_copy(far::own(&s), task_state + TS(scissor_left), sizeof s);
    const ModeRecord& mode = mode_in_force();
    const int32_t x1 = max32(x, max32(s.left, 0));
    const int32_t y1 = max32(y, max32(s.top, 0));
    const int32_t x2 = min32(int32_t(x) + width - 1, min32(s.right, int32_t(mode.width) - 1));
    const int32_t y2 = min32(int32_t(y) + height - 1, min32(s.bottom, int32_t(mode.height) - 1));
    if (x1 > x2 || y1 > y2) return false;
    clipped = ClipRect{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
    return true;
}

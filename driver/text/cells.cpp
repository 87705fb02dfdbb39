// Character cells: the whole-cell scissor test.
#include "text/cells.h"

// A cell that is partly outside fails as a whole.
bool cell_inside_scissor(int32_t left, int32_t top, uint16_t width, uint16_t height, int16_t scissor_left,
                         int16_t scissor_right, int16_t scissor_top, int16_t scissor_bottom) {
    // Width 8 at left 312 ends at 319, so scissor_right 319 still passes.
    return left >= scissor_left && top >= scissor_top && left + width - 1 <= scissor_right &&
           top + height - 1 <= scissor_bottom;
}

// Character cells shared by the graphics strings and the alphanumeric functions:
// the whole-cell scissor test.  (The glyph operations cut a cell that reaches past
// the screen with draw/cell_cut.h.)
#pragma once
#include <cstdint>

// True when the whole cell lies inside the scissor rectangle (inclusive edges); the
// sums are 32-bit, so no edge wraps round.
inline bool cell_inside_scissor(int32_t left, int32_t top, uint16_t width, uint16_t height, int16_t scissor_left,
                                int16_t scissor_right, int16_t scissor_top, int16_t scissor_bottom) {
    return left >= scissor_left && top >= scissor_top && left + width - 1 <= scissor_right &&
           top + height - 1 <= scissor_bottom;
}

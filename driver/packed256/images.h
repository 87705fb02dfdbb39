// The 256-colour image transfers' state that the display control resets, and the
// argument block of the image and copy operations.
#pragma once
#include <cstdint>

#include "platform/far.h"

// The arguments of the image operation in progress, as its entry (image_entries.S) puts
// them: the data pointer, the screen position, the rectangle, its place in the image,
// then the colours, mixes and comparison (or the foreground colour, or the colour
// bit), one word each.  The copies' entries fill the same block (copy.cpp).
struct ImageArgs {
    FarPtr data;
    int16_t x, y;
    uint16_t width, rows, column, row, image_width, image_height;
    uint16_t fg_colour, bg_colour, fg_mix, bg_mix, cmp_colour, cmp_function;
};
extern "C" ImageArgs image_args;

namespace packed {

// No video-memory image buffer saved: slot 0 starts again at the first byte past the
// screen of the mode now in force (after each open and mode change).
void forget_image_buffers();

}  // namespace packed

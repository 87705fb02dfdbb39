// The 256-colour image transfers' state that the display control resets.
#pragma once
#include <cstdint>

#include "platform/far.h"

#include "gateway/backend.h"

// The image operation in progress: its transfer, then its colours and paint (or the
// colour bit in the foreground colour's place).
struct ImageArgs : ImageTransfer {
    uint8_t fg_colour, bg_colour;
    Paint paint;
};
extern "C" ImageArgs image_args;

namespace packed {

// No video-memory image buffer saved: slot 0 starts again at the first byte past the
// screen of the mode now in force (after each open and mode change).
void forget_image_buffers();

}  // namespace packed

// The 256-colour image transfers' state that the display control resets.
#pragma once

namespace packed {

// No video-memory image buffer saved: slot 0 starts again at the first byte past the
// screen of the mode now in force (after each open and mode change).
void forget_image_buffers();

}  // namespace packed

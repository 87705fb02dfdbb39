// What SCENE's dump steps read from the display: the visible screen, the DAC, the text
// buffer and the cursor.  Every register touched is put back as it was found.
#pragma once
#include <cstdint>

namespace capture {

// Receives the bytes of a dump piece by piece; false stops the dump.
using Sink = bool (*)(const void* data, uint16_t size);

// The visible screen as the CRTC and the sequencer describe it.
struct ScreenGeometry {
    uint8_t planes;      // 4 in planar modes, 1 in packed (chain-4) modes
    uint16_t row_bytes;  // bytes per row and plane
    uint16_t rows;
    uint32_t plane_bytes() const { return uint32_t(row_bytes) * rows; }
};
ScreenGeometry screen_geometry();

// Plane after plane, through the read map in read mode 0 and the read bank.
bool screen(const ScreenGeometry& g, Sink sink);
// 256 entries of red, green, blue.
bool dac(Sink sink);
// The 4000 bytes of the text buffer.
bool text(Sink sink);
// BIOS cursor position and shape of page 0, CRTC 0Ah, 0Bh, 0Eh and 0Fh: 8 bytes.
bool cursor(Sink sink);

}  // namespace capture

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

// On a board with a VESA BIOS Extension: the window of each VESA mode a driver shows
// (101h, 104h, 105h) that reads video memory, its window function and granularity.
// Asked for once before the first AI call, since the driver's video BIOS guard swallows
// INT 10h while the adapter is open.  Without a VBE the board's bank register serves.
void find_vbe_windows();
// Why the screen cannot be read past its first 64 KB, null when it can: in a VESA mode
// without a window function INT 10h refuses AX = 4F05h (the guard of an open adapter);
// on a board without a bank register find_vbe_windows() found no window for the mode
// (the VBE was not asked, or a guard swallowed the question).
const char* unreadable(const ScreenGeometry& g);

// Plane after plane, through the read map in read mode 0 and the read bank: the bank
// register, or in a VESA mode the reading window, put back where it was afterwards.
bool screen(const ScreenGeometry& g, Sink sink);
// 256 entries of red, green, blue.
bool dac(Sink sink);
// The 4000 bytes of the text buffer.
bool text(Sink sink);
// BIOS cursor position and shape of page 0, CRTC 0Ah, 0Bh, 0Eh and 0Fh: 8 bytes.
bool cursor(Sink sink);
// The BIOS video mode and GC 06h: 2 bytes.
bool mode(Sink sink);

}  // namespace capture

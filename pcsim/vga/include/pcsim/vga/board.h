// Identity of the emulated SuperVGA board for one run: what detection code reads of it.
#pragma once

#include <cstdint>

namespace pcsim::vga {

struct BoardConfig {
    // Display combination code returned by INT 10h AX=1A00h in BL (08h: VGA with colour display).
    uint8_t display_code = 0x08;
    // CRTC 33h at reset and the bits of it that can be written (the rest read as at reset).
    uint8_t crtc33_reset = 0x00;
    uint8_t crtc33_writable = 0x0F;
    // CRTC 37h at reset.  Bits 0, 1, 3 and 7 identify the board: 0Fh AND 8Bh = 0Bh names a
    // 1 MB board without a memory probe; 0Ah a 512 KB board; 8Ah/8Bh ask for the probe.
    uint8_t crtc37_reset = 0x0F;
    // Installed video memory in KB: 256 to 1024 in steps of 64 (a quarter in each plane).
    uint32_t memory_kb = 1024;

    uint32_t plane_bytes() const { return memory_kb * 1024 / 4; }
    bool valid() const { return memory_kb >= 256 && memory_kb <= 1024 && memory_kb % 64 == 0; }
};

}  // namespace pcsim::vga

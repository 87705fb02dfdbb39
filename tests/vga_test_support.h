// Helpers shared by the VGA tests: a flat physical memory and the board-detection memory probe.
#pragma once

#include <vector>

#include "pcsim/device.h"
#include "pcsim/vga/vga.h"

namespace pcsim::vga {

// 1 MB of plain memory (RAM, BIOS data area, ROM font tables) for the video BIOS.
struct FlatMemory : PhysicalMemory {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x100000, 0);
    uint8_t read8(uint32_t a) override { return bytes[a & 0xFFFFF]; }
    void write8(uint32_t a, uint8_t v) override { bytes[a & 0xFFFFF] = v; }
};

// The memory probe of board detection through the ports and the window: in chain-4 it
// writes 05h and A0h at the start of each bank (15 down to 0), reads elsewhere so the
// value cannot come back from the bus, and counts the banks that held both.
inline uint32_t probe_memory(Vga& v) {
    constexpr uint32_t a000 = 0xA0000;
    v.out(port_seq_index, 2, 0x0F02);
    v.out(port_seq_index, 2, 0x0E04);
    v.out(port_gc_index, 2, 0x0001);
    v.out(port_gc_index, 2, 0x0003);
    v.out(port_gc_index, 2, 0x0005);
    v.out(port_gc_index, 2, 0x0506);
    v.out(port_gc_index, 2, 0xFF08);
    uint32_t count = 0;
    for (int b = 15; b >= 0; --b) {
        v.out(port_bank, 1, uint32_t(b << 4 | b));
        bool ok = true;
        for (uint8_t pattern : {0x05, 0xA0}) {
            uint16_t kept = uint16_t(v.read(a000, 2));
            v.write(a000, 1, pattern);
            for (int i = 0; i < 16; ++i) v.read(a000 + 0xFFE0 + 2 * i, 2);
            ok = ok && v.read(a000, 1) == pattern;
            v.write(a000, 2, kept);
        }
        count += ok;
    }
    return count * 64;
}

}  // namespace pcsim::vga

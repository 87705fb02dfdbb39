// Reading the display for SCENE's dumps.  The screen is read through the graphics
// controller (read map, read mode 0) and the board's read bank; GC 4, GC 5, the bank
// register and the index registers are restored afterwards, so that the driver's record
// of the bank register and its register rest state stay true.
#include "scene/capture.h"

#include "core/far_copy.h"
#include "platform/far.h"
#include "platform/io.h"
#include "platform/vga.h"

namespace capture {

namespace {

constexpr uint16_t crtc_port = 0x3D4;
constexpr uint16_t chunk = 4096;  // divides 64 KB, so no piece crosses a bank
uint8_t bounce[chunk];

// The index registers a dump selects other registers through.
struct SavedIndexes {
    uint8_t seq = io::in8(vga::seq_port);
    uint8_t gc = io::in8(vga::gc_port);
    uint8_t crtc = io::in8(crtc_port);
    void restore() const {
        io::out8(vga::seq_port, seq);
        io::out8(vga::gc_port, gc);
        io::out8(crtc_port, crtc);
    }
};

uint8_t crtc_read(uint8_t index) { return io::in_indexed(crtc_port, index); }

// Copies `size` bytes from far memory to the sink through the bounce buffer.
bool far_to_sink(FarPtr from, uint16_t size, Sink sink) {
    far_copy(far::own(bounce), from, size);
    return sink(bounce, size);
}

}  // namespace

ScreenGeometry screen_geometry() {
    const SavedIndexes saved;
    const bool chain4 = vga::seq_read(vga::seq::memory_mode) & 0x08;
    const uint8_t overflow = crtc_read(0x07);
    const uint16_t display_end = uint16_t(crtc_read(0x12) | (overflow & 0x02) << 7 | (overflow & 0x40) << 3);
    const uint16_t offset = crtc_read(0x13);
    saved.restore();
    return ScreenGeometry{uint8_t(chain4 ? 1 : 4), uint16_t(offset * (chain4 ? 8 : 2)), uint16_t(display_end + 1)};
}

bool screen(const ScreenGeometry& g, Sink sink) {
    const SavedIndexes saved;
    const uint8_t read_map = vga::gc_read(vga::gc::read_map);
    const uint8_t mode = vga::gc_read(vga::gc::mode);
    const uint8_t banks = io::in8(vga::bank_port);
    vga::gc_write(vga::gc::mode, mode & uint8_t(~0x08));  // read mode 0
    bool ok = true;
    for (uint8_t plane = 0; ok && plane < g.planes; ++plane) {
        if (g.planes > 1) vga::gc_write(vga::gc::read_map, plane);
        for (uint32_t pos = 0; ok && pos < g.plane_bytes(); pos += chunk) {
            io::out8(vga::bank_port, uint8_t((pos >> 16) << 4 | (banks & 0x0F)));
            const uint32_t left = g.plane_bytes() - pos;
            ok = far_to_sink(FarPtr{uint16_t(pos), far::video_window}, uint16_t(left < chunk ? left : chunk), sink);
        }
    }
    io::out8(vga::bank_port, banks);
    vga::gc_write(vga::gc::read_map, read_map);
    vga::gc_write(vga::gc::mode, mode);
    saved.restore();
    return ok;
}

bool dac(Sink sink) {
    io::out8(vga::dac_read_index, 0);
    for (int i = 0; i < 768; ++i) bounce[i] = io::in8(vga::dac_data);
    return sink(bounce, 768);
}

bool text(Sink sink) { return far_to_sink(FarPtr{0, far::text_buffer}, 4000, sink); }

bool cursor(Sink sink) {
    const SavedIndexes saved;
    uint8_t bytes[8];
    for (int i = 0; i < 2; ++i) bytes[i] = far::read8(far::bios_data, uint16_t(0x50 + i));
    for (int i = 0; i < 2; ++i) bytes[2 + i] = far::read8(far::bios_data, uint16_t(0x60 + i));
    const uint8_t crtc_indexes[4] = {0x0A, 0x0B, 0x0E, 0x0F};
    for (int i = 0; i < 4; ++i) bytes[4 + i] = crtc_read(crtc_indexes[i]);
    saved.restore();
    return sink(bytes, sizeof bytes);
}

}  // namespace capture

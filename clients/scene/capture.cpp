// Reading the display for SCENE's dumps.  The screen is read through the graphics
// controller (read map, read mode 0) and the board's read bank (the bank register, or
// the reading window of a VESA mode); GC 4, GC 5, the bank or the window position and
// the index registers are restored afterwards, so that the driver's record of the bank
// and its register rest state stay true.
#include "scene/capture.h"

#include "interface/far_copy.h"
#include "platform/far.h"
#include "platform/io.h"
#include "platform/vbe.h"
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

// The reading window of a VESA mode as its mode information gives it.
struct VbeWindow {
    uint16_t mode;
    uint8_t planes;      // the screen geometry the mode shows
    uint16_t row_bytes;
    bool found;
    FarPtr function;     // 0:0: INT 10h AX = 4F05h
    uint8_t window;      // 0 A, 1 B
    uint8_t shift;       // position = 64 KB unit << shift
};
VbeWindow vbe_windows[] = {{0x101, 1, 640, false, {}, 0, 0},
                           {0x104, 4, 128, false, {}, 0, 0},
                           {0x105, 1, 1024, false, {}, 0, 0}};

const VbeWindow* vbe_window(const ScreenGeometry& g) {
    for (const VbeWindow& w : vbe_windows)
        if (w.found && w.planes == g.planes && w.row_bytes == g.row_bytes) return &w;
    return nullptr;
}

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

void find_vbe_windows() {
    auto& info = *reinterpret_cast<vbe::Info*>(bounce);
    for (uint16_t i = 0; i < sizeof info; ++i) bounce[i] = 0;
    if (bios::vbe_information(0x4F00, 0, &info) != vbe::ok || info.signature[0] != 'V' || info.signature[1] != 'E' ||
        info.signature[2] != 'S' || info.signature[3] != 'A')
        return;
    auto& m = *reinterpret_cast<vbe::ModeInfo*>(bounce);
    for (VbeWindow& w : vbe_windows) {
        for (uint16_t i = 0; i < sizeof m; ++i) bounce[i] = 0;
        if (bios::vbe_information(0x4F01, w.mode, &m) != vbe::ok || m.granularity == 0 || 64 % m.granularity) continue;
        const auto reads_at_a000 = [](uint8_t attributes, uint16_t segment) {
            const uint8_t needed = vbe::win_exists | vbe::win_readable;
            return (attributes & needed) == needed && segment == far::video_window;
        };
        if (reads_at_a000(m.window_a, m.segment_a)) w.window = 0;
        else if (reads_at_a000(m.window_b, m.segment_b)) w.window = 1;
        else continue;
        w.found = true;
        w.function = m.window_function;
        for (uint16_t steps = uint16_t(64 / m.granularity); steps > 1; steps >>= 1) ++w.shift;
    }
}

// Whether port 3CDh is a bank register: it takes another value and gives it back.
bool has_bank_register() {
    const uint8_t kept = io::in8(vga::bank_port);
    io::out8(vga::bank_port, uint8_t(kept ^ 0x11));
    const bool answers = io::in8(vga::bank_port) == uint8_t(kept ^ 0x11);
    io::out8(vga::bank_port, kept);
    return answers;
}

const char* unreadable(const ScreenGeometry& g) {
    if (const VbeWindow* w = vbe_window(g)) {
        uint16_t position = 0;
        return vbe::window_control(w->function, 1, w->window, position) == vbe::ok
                   ? nullptr
                   : "cannot move the video window (no window function, 4F05h refused)";
    }
    return g.plane_bytes() <= 0x10000 || has_bank_register() ? nullptr : "no video window known for the screen";
}

bool screen(const ScreenGeometry& g, Sink sink) {
    const SavedIndexes saved;
    const uint8_t read_map = vga::gc_read(vga::gc::read_map);
    const uint8_t mode = vga::gc_read(vga::gc::mode);
    const uint8_t banks = io::in8(vga::bank_port);
    const VbeWindow* window = vbe_window(g);
    uint16_t kept_position = 0;
    if (window) vbe::window_control(window->function, 1, window->window, kept_position);
    vga::gc_write(vga::gc::mode, mode & uint8_t(~0x08));  // read mode 0
    bool ok = true;
    for (uint8_t plane = 0; ok && plane < g.planes; ++plane) {
        if (g.planes > 1) vga::gc_write(vga::gc::read_map, plane);
        for (uint32_t pos = 0; ok && pos < g.plane_bytes(); pos += chunk) {
            if (!window) {
                io::out8(vga::bank_port, uint8_t((pos >> 16) << 4 | (banks & 0x0F)));
            } else if (uint16_t(pos) == 0) {
                uint16_t position = uint16_t((pos >> 16) << window->shift);
                vbe::window_control(window->function, 0, window->window, position);
            }
            const uint32_t left = g.plane_bytes() - pos;
            ok = far_to_sink(FarPtr{uint16_t(pos), far::video_window}, uint16_t(left < chunk ? left : chunk), sink);
        }
    }
    if (window) vbe::window_control(window->function, 0, window->window, kept_position);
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

bool mode(Sink sink) {
    const SavedIndexes saved;
    const uint8_t bytes[2] = {far::read8(far::bios_data, 0x49), vga::gc_read(vga::gc::misc)};
    saved.restore();
    return sink(bytes, sizeof bytes);
}

}  // namespace capture

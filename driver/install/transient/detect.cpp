// Board detection: is this a board of the family the driver serves, and how much video
// memory does it have?  Runs once in the installer and leaves every register it
// touched as it found it.
#include "install/transient/detect.h"

#include "interface/build.h"
#include "platform/bios.h"
#include "platform/far.h"
#include "platform/io.h"
#include "platform/vbe.h"

namespace {

constexpr uint16_t crtc_index = 0x3D4;
constexpr uint16_t sequencer = 0x3C4;
constexpr uint16_t graphics = 0x3CE;
constexpr uint16_t bank_register = 0x3CD;
constexpr uint16_t extended_enable_port = 0x3BF;

// A short pause between successive accesses to the CRTC ports: a call to an empty
// routine, which the compiler must not inline away.
__attribute__((noinline)) void io_delay() { asm volatile(""); }

uint8_t read_crtc(uint8_t index) {
    io::out8(crtc_index, index);
    io_delay();
    return io::in8(crtc_index + 1);
}
void write_crtc(uint8_t index, uint8_t value) {
    io::out8(crtc_index, index);
    io_delay();
    io::out8(crtc_index + 1, value);
}

uint8_t read_reg(uint16_t port, uint8_t index) { return io::in_indexed(port, index); }
void write_reg(uint16_t port, uint8_t index, uint8_t value) { io::out_indexed(port, index, value); }

// The mode-control port: 3D8h, or 3B8h when the BIOS uses the monochrome CRTC base.
uint16_t mode_control_port() {
    return uint16_t((far::read16(far::bios_data, 0x63) & 0xF0) | 0x308);
}

// Writes 05h and then A0h at the window's first byte and reads each back, putting the
// word that was there back each time; 16 words are read from the window's end in
// between so that the value read back cannot come from the data bus.
bool bank_holds_memory() {
    static const uint8_t patterns[] = {0x05, 0xA0};
    for (uint8_t pattern : patterns) {
        const uint16_t kept = far::read16(far::video_window, 0);
        far::write8(far::video_window, 0, pattern);
        for (uint16_t off = 0xFFE0; off != 0; off += 2) (void)far::read16(far::video_window, off);
        const bool held = far::read8(far::video_window, 0) == pattern;
        far::write16(far::video_window, 0, kept);
        if (!held) return false;
    }
    return true;
}

}  // namespace

uint16_t extended_enable(uint16_t ports) {
    const uint16_t control = mode_control_port();
    const uint16_t previous = uint16_t(io::in8(extended_enable_port) | (io::in8(control) << 8));
    io::out8(extended_enable_port, uint8_t(ports));
    io::out8(control, uint8_t(ports >> 8));
    return previous;
}

uint16_t probe_memory() {
    const uint16_t saved_ports = extended_enable(0xA003);
    const uint8_t map_mask = read_reg(sequencer, 0x02);
    const uint8_t memory_mode = read_reg(sequencer, 0x04);
    const uint8_t enable_set_reset = read_reg(graphics, 0x01);
    const uint8_t function = read_reg(graphics, 0x03);
    const uint8_t mode = read_reg(graphics, 0x05);
    const uint8_t misc = read_reg(graphics, 0x06);
    const uint8_t bit_mask = read_reg(graphics, 0x08);
    write_reg(sequencer, 0x02, 0x0F);
    write_reg(sequencer, 0x04, 0x0E);
    write_reg(graphics, 0x01, 0x00);
    write_reg(graphics, 0x03, 0x00);
    write_reg(graphics, 0x05, mode & 0x06);
    write_reg(graphics, 0x06, 0x05);
    write_reg(graphics, 0x08, 0xFF);
    const uint8_t bank = io::in8(bank_register);

    uint16_t count = 0;
    for (int b = 15; b >= 0; --b) {
        io::out8(bank_register, uint8_t(b << 4 | b));
        if (bank_holds_memory()) ++count;
    }

    io::out8(bank_register, bank);
    write_reg(graphics, 0x08, bit_mask);
    write_reg(graphics, 0x06, misc);
    write_reg(graphics, 0x05, mode);
    write_reg(graphics, 0x03, function);
    write_reg(graphics, 0x01, enable_set_reset);
    write_reg(sequencer, 0x04, memory_mode);
    write_reg(sequencer, 0x02, map_mask);
    extended_enable(saved_ports);
    return uint16_t(count * 64);
}

namespace {

// ---- Boards with a VESA BIOS Extension ----

using vbe::attr_needed, vbe::attr_not_vga, vbe::attr_no_window, vbe::model_packed, vbe::model_planar,
    vbe::win_exists, vbe::win_readable, vbe::win_writable;
constexpr uint16_t vbe_ok = vbe::ok;

vbe::Info vbe_info;
vbe::ModeInfo mode_info;

template <typename T>
void clear(T& block) {
    auto* p = reinterpret_cast<uint8_t*>(&block);
    for (uint16_t i = 0; i < sizeof block; ++i) p[i] = 0;
}

// Whether `mode` can be served: supported colour graphics with VGA registers, windowed,
// the memory model and pitch the back end draws, and a 64 KB window at A000h that can be
// read and written (window A alone, or A and B there, one readable and one writable)
// moving in steps that divide 64 KB.  Fills the window fields of `layout`.
bool usable_mode(uint16_t mode, uint8_t model, uint16_t pitch, VbeLayout& layout) {
    clear(mode_info);
    if (bios::vbe_information(0x4F01, mode, &mode_info) != vbe_ok) return false;
    const vbe::ModeInfo& m = mode_info;
    if ((m.attributes & attr_needed) != attr_needed || (m.attributes & attr_not_vga)) return false;
    if (vbe_info.version >= 0x0200 && (m.attributes & attr_no_window)) return false;
    if (m.memory_model != model || m.pitch != pitch) return false;
    if (m.window_size != 64 || m.granularity == 0 || 64 % m.granularity != 0) return false;
    const uint8_t a = m.window_a, b = m.window_b;
    const bool a_there = (a & win_exists) && m.segment_a == far::video_window;
    const bool b_there = (b & win_exists) && m.segment_b == far::video_window;
    if (!a_there) return false;
    if (!b_there) {
        if (!(a & win_readable) || !(a & win_writable)) return false;
        layout.read_window = layout.write_window = 0;
    } else if ((a & win_readable) && (b & win_writable)) {
        layout.read_window = 0, layout.write_window = 1;
    } else if ((b & win_readable) && (a & win_writable)) {
        layout.read_window = 1, layout.write_window = 0;
    } else {
        return false;
    }
    layout.position_shift = 0;
    for (uint16_t steps = uint16_t(64 / m.granularity); steps > 1; steps >>= 1) ++layout.position_shift;
    layout.window_function = m.window_function;
    return true;
}

#if PELVO_COLOURS == 256
// 105h is served only with the window layout of 101h, the one the record's block holds.
bool same_windows(const VbeLayout& a, const VbeLayout& b) {
    return a.window_function.offset == b.window_function.offset &&
           a.window_function.segment == b.window_function.segment && a.position_shift == b.position_shift &&
           a.read_window == b.read_window && a.write_window == b.write_window;
}
#endif

constexpr uint16_t min_memory = 8;      // 512 KB
constexpr uint16_t wide_memory = 16;    // 1 MB

// A VBE of version 1.2 or later with the modes of this program.  PELVO-16: 104h
// (planar, 128 bytes a row; 640 x 480 is BIOS mode 12h).  PELVO256: 101h (packed, 640),
// and 105h (packed, 1024) with 1 MB and the same window layout, or 640 x 480 alone.
bool detect_vbe(VbeLayout& vbe) {
    clear(vbe_info);
    if (bios::vbe_information(0x4F00, 0, &vbe_info) != vbe_ok) return false;
    const char* s = vbe_info.signature;
    if (s[0] != 'V' || s[1] != 'E' || s[2] != 'S' || s[3] != 'A' || vbe_info.version < 0x0102) return false;
    vbe.memory = vbe_info.memory;
    if (vbe.memory < min_memory) return false;
#if PELVO_COLOURS == 16
    vbe.wide_mode = true;
    return usable_mode(0x104, model_planar, 128, vbe);
#else
    if (!usable_mode(0x101, model_packed, 640, vbe)) return false;
    VbeLayout wide = vbe;
    vbe.wide_mode = vbe.memory >= wide_memory && usable_mode(0x105, model_packed, 1024, wide) && same_windows(wide, vbe);
    return true;
#endif
}

// The board family: display combination, CRTC 33h and 37h, and the memory probe
// where 37h leaves the size open.
uint16_t detect_family_board() {
    const bios::DisplayCombination dcc = bios::read_display_combination();
    if (dcc.al != 0x1A || (dcc.active != 7 && dcc.active != 8)) return no_board;

    // CRTC 33h: the low four bits must take what is written, the high four read 0.
    const uint8_t v = read_crtc(0x33);
    write_crtc(0x33, uint8_t(~v));
    const uint8_t w = read_crtc(0x33);
    write_crtc(0x33, v);
    if ((~w & 0x0F) != v) return no_board;

    const uint8_t c = read_crtc(0x37) & 0x8B;
    if ((c & 0x0A) != 0x0A) return no_board;
    if (c == 0x0A) return 0;
    if (c == 0x0B) return 1;
    switch (probe_memory()) {
        case 512: return 0;
        case 1024: return 1;
        default: return no_board;
    }
}

}  // namespace

uint16_t detect_board(VbeLayout& vbe) {
    const uint16_t family = detect_family_board();
    if (family != no_board) return family;
    return detect_vbe(vbe) ? vbe_board : no_board;
}

// Board detection: is this a board of the family the driver serves, and how much video
// memory does it have?  Runs once in the installer and leaves every register it
// touched as it found it.
#include "install/transient/detect.h"

#include "platform/bios.h"
#include "platform/far.h"
#include "platform/io.h"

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

uint16_t detect_board() {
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

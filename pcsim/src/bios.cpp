// pcsim's system BIOS services and data area; the video part is a minimal teletype that
// a full video BIOS replaces.
#include "pcsim/bios.h"

#include "pcsim/machine.h"

namespace pcsim {

void init_bios_data_area(PhysicalMemory& m) {
    for (uint32_t a = bda::base; a < bda::base + 0x100; ++a) m.write8(a, 0);
    m.write16(bda::equipment, 0x0021);  // one floppy drive, 80 x 25 colour display
    m.write16(bda::memory_kb, 640);
    m.write16(0x41A, 0x001E);           // keyboard buffer empty: head = tail
    m.write16(0x41C, 0x001E);
    m.write8(bda::video_mode, 0x03);
    m.write16(bda::columns, 80);
    m.write16(bda::page_size, 0x1000);
    m.write16(bda::cursor_shape, 0x0607);
    m.write16(bda::crtc_base, 0x3D4);
    m.write8(0x465, 0x29);              // mode control register value of mode 03h
    m.write8(0x466, 0x30);              // colour select
    m.write8(bda::rows_minus_1, 24);
    m.write16(bda::char_height, 16);
    m.write8(bda::video_control, 0x60);
    m.write8(bda::video_switches, 0x09);
    m.write8(bda::video_flags, 0x11);
}

namespace {

constexpr uint32_t text_buffer = 0xB8000;

void scroll_up(PhysicalMemory& m, int columns, int rows) {
    for (int row = 1; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            uint32_t from = text_buffer + uint32_t((row * columns + col) * 2);
            m.write16(from - uint32_t(columns * 2), m.read16(from));
        }
    for (int col = 0; col < columns; ++col)
        m.write16(text_buffer + uint32_t(((rows - 1) * columns + col) * 2), 0x0720);
}

void teletype(PhysicalMemory& m, uint8_t c) {
    int columns = m.read16(bda::columns), rows = m.read8(bda::rows_minus_1) + 1;
    if (columns <= 0 || columns > 132) columns = 80;
    if (rows <= 1 || rows > 60) rows = 25;
    int col = m.read8(bda::cursor_pos), row = m.read8(bda::cursor_pos + 1);
    switch (c) {
    case 0x0D: col = 0; break;
    case 0x0A: ++row; break;
    case 0x08: if (col > 0) --col; break;
    case 0x07: break;
    default:
        m.write16(text_buffer + uint32_t((row * columns + col) * 2), uint16_t(0x0700 | c));
        if (++col >= columns) col = 0, ++row;
    }
    if (row >= rows) {
        scroll_up(m, columns, rows);
        row = rows - 1;
    }
    m.write8(bda::cursor_pos, uint8_t(col));
    m.write8(bda::cursor_pos + 1, uint8_t(row));
}

}  // namespace

void minimal_video_service(Registers& r, PhysicalMemory& m) {
    switch (r.ah()) {
    case 0x00:  // set mode: record it; a text mode starts with a blank screen
        m.write8(bda::video_mode, r.al() & 0x7F);
        if ((r.al() & 0x7F) <= 0x03 && !(r.al() & 0x80))
            for (uint32_t i = 0; i < 80 * 25; ++i) m.write16(text_buffer + 2 * i, 0x0720);
        m.write16(bda::cursor_pos, 0);
        break;
    case 0x02:  // set cursor position of page BH
        m.write8(bda::cursor_pos + 2u * (r.bh() & 7), r.dl());
        m.write8(bda::cursor_pos + 2u * (r.bh() & 7) + 1, r.dh());
        break;
    case 0x03:  // read cursor position and shape of page BH
        r.set_dl(m.read8(bda::cursor_pos + 2u * (r.bh() & 7)));
        r.set_dh(m.read8(bda::cursor_pos + 2u * (r.bh() & 7) + 1));
        r.set_cx(m.read16(bda::cursor_shape));
        break;
    case 0x0E: teletype(m, r.al()); break;
    case 0x0F:
        r.set_al(m.read8(bda::video_mode));
        r.set_ah(uint8_t(m.read16(bda::columns)));
        r.set_bh(m.read8(bda::active_page));
        break;
    default: break;
    }
}

void install_bios(Machine& machine) {
    machine.add_reset_hook([](Machine& m) { init_bios_data_area(m); });
    machine.set_interrupt_service(0x10, minimal_video_service);
    machine.set_interrupt_service(0x11, [](Registers& r, PhysicalMemory& m) { r.set_ax(m.read16(bda::equipment)); });
    machine.set_interrupt_service(0x12, [](Registers& r, PhysicalMemory& m) { r.set_ax(m.read16(bda::memory_kb)); });
    // Keyboard: no key is ever available; reads return 0 instead of waiting.
    machine.set_interrupt_service(0x16, [](Registers& r, PhysicalMemory&) {
        switch (r.ah()) {
        case 0x00: case 0x10: r.set_ax(0); break;
        case 0x01: case 0x11: r.set_ax(0); r.eflags |= Registers::zero_flag; break;
        case 0x02: case 0x12: r.set_al(0); break;
        default: break;
        }
    });
    // Time of day: ticks since midnight, derived from the instruction count.
    machine.set_interrupt_service(0x1A, [&machine](Registers& r, PhysicalMemory&) {
        if (r.ah() != 0x00) return;
        uint32_t ticks = uint32_t(machine.instructions() / instructions_per_tick);
        r.set_cx(uint16_t(ticks >> 16));
        r.set_dx(uint16_t(ticks));
        r.set_al(0);
    });
}

}  // namespace pcsim

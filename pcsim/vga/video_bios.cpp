// The video BIOS service: INT 10h dispatch, cursor, teletype output, font and display queries.
#include "pcsim/vga/video_bios.h"

namespace pcsim::vga {

VideoBios::VideoBios(Vga& vga, BiosFonts fonts) : vga_(vga), fonts_(std::move(fonts)) {}

void VideoBios::install(PhysicalMemory& mem) {
    auto put = [&mem](uint16_t offset, const BitmapFont& f) {
        for (size_t i = 0; i < f.glyphs.size(); ++i)
            mem.write8(PhysicalMemory::linear(rom_segment, uint16_t(offset + i)), f.glyphs[i]);
    };
    put(rom_font_8x16, fonts_.f8x16);
    put(rom_font_8x14, fonts_.f8x14);
    put(rom_font_8x8, fonts_.f8x8);
    mem.write16(PhysicalMemory::linear(rom_segment, rom_font_alternate), 0);
    // INT 1Fh: graphics characters 80h-FFh (8x8); INT 43h: the 8x8 table until a graphics mode sets 8x16.
    mem.write16(0x1F * 4, rom_font_8x8 + 0x400);
    mem.write16(0x1F * 4 + 2, rom_segment);
    mem.write16(0x43 * 4, rom_font_8x8);
    mem.write16(0x43 * 4 + 2, rom_segment);
    if (vga_.board().is_vesa()) install_vbe_tables(mem);
    set_mode(mem, 0x03);
}

void VideoBios::handle(Registers& r, PhysicalMemory& mem) {
    if (call_log_on_) call_log_.push_back(r);
    switch (r.ah()) {
    case 0x00: set_mode(mem, r.al()); break;
    case 0x01:  // cursor shape: CH start line, CL end line
        mem.write16(bda_cursor_shape, r.cx());
        vga_.set_crtc(crtc_cursor_start, r.ch());
        vga_.set_crtc(crtc_cursor_end, r.cl());
        break;
    case 0x02: set_cursor(mem, r.bh() & 7, r.dh(), r.dl()); break;
    case 0x03: {
        uint16_t pos = mem.read16(bda_cursor_pos + 2 * (r.bh() & 7));
        r.set_dx(pos);
        r.set_cx(mem.read16(bda_cursor_shape));
        break;
    }
    case 0x0E: teletype(mem, r.al(), r.bl()); break;
    case 0x0F:
        // Bit 7 of the mode byte repeats the keep-memory bit of the last mode set.
        r.set_al(uint8_t(mem.read8(bda_mode) | (mem.read8(bda_video_info) & 0x80)));
        r.set_ah(uint8_t(mem.read16(bda_columns)));
        r.set_bh(mem.read8(bda_page));
        break;
    case 0x11:
        if (r.al() == 0x30) font_info(r, mem);
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            r.set_al(0x1A);
            r.set_bl(vga_.board().display_code);
            r.set_bh(0x00);
        }
        break;
    case 0x4F:  // VBE: only the VESA board has it (elsewhere AX comes back unchanged)
        if (vga_.board().is_vesa()) vbe(r, mem);
        break;
    default: break;
    }
}

// AX=1130h: ES:BP the font table that BH names, CX bytes per character, DL rows - 1.
void VideoBios::font_info(Registers& r, PhysicalMemory& mem) {
    uint16_t seg = rom_segment, off = 0;
    switch (r.bh()) {
    case 0: off = mem.read16(0x1F * 4); seg = mem.read16(0x1F * 4 + 2); break;
    case 1: off = mem.read16(0x43 * 4); seg = mem.read16(0x43 * 4 + 2); break;
    case 2: off = rom_font_8x14; break;
    case 3: off = rom_font_8x8; break;
    case 4: off = rom_font_8x8 + 0x400; break;
    case 5: off = rom_font_alternate; break;
    case 6: off = rom_font_8x16; break;
    case 7: off = rom_font_alternate; break;
    default: return;
    }
    r.es = seg;
    r.set_bp(off);
    r.set_cx(mem.read16(bda_char_height));
    r.set_dl(mem.read8(bda_rows_minus_1));
}

void VideoBios::set_cursor(PhysicalMemory& mem, uint8_t page, uint8_t row, uint8_t column) {
    mem.write16(bda_cursor_pos + 2 * page, uint16_t(row << 8 | column));
    if (page != mem.read8(bda_page)) return;
    uint16_t cell = uint16_t(mem.read16(bda_page_start) / 2 + row * mem.read16(bda_columns) + column);
    vga_.set_crtc(crtc_cursor_high, uint8_t(cell >> 8));
    vga_.set_crtc(crtc_cursor_low, uint8_t(cell));
}

// One character cell.  In text modes the character (and a non-zero attribute) goes
// through the CPU window at B800h as a BIOS writes it, so it reaches the text planes only
// as the map mask allows.  In graphics modes the 8x16 glyph is put into the planes in
// the colour (bit 7: XOR).
void VideoBios::draw_cell(PhysicalMemory&, const ModeInfo& m, uint8_t row, uint8_t column, uint8_t ch, uint8_t colour) {
    if (m.kind == ModeKind::text) {
        uint32_t a = window_b800 + 2u * (row * m.columns + column);
        vga_.write(a, 1, ch);
        if (colour) vga_.write(a + 1, 1, colour);
        return;
    }
    const uint8_t* g = fonts_.f8x16.glyph(ch);
    bool xor_mode = colour & 0x80;
    for (int y = 0; y < 16; ++y) {
        uint32_t line = uint32_t(row) * 16 + y;
        for (int x = 0; x < 8; ++x) {
            bool on = g[y] & (0x80 >> x);
            uint32_t px = uint32_t(column) * 8 + x;
            if (m.kind == ModeKind::packed) {
                uint32_t l = line * m.width + px;
                uint8_t v = on ? uint8_t(colour & 0x7F) : 0;
                uint8_t old = vga_.plane(int(l & 3), l >> 2);
                vga_.set_plane(int(l & 3), l >> 2, xor_mode ? uint8_t(old ^ v) : v);
            } else {
                uint32_t o = line * (m.width / 8) + px / 8;
                uint8_t bit = uint8_t(0x80 >> (px & 7));
                for (int p = 0; p < 4; ++p) {
                    uint8_t b = vga_.plane(p, o);
                    bool set = on && (colour & (1 << p));
                    if (xor_mode) b ^= set ? bit : 0;
                    else b = set ? (b | bit) : (b & ~bit);
                    vga_.set_plane(p, o, b);
                }
            }
        }
    }
}

void VideoBios::scroll_up(PhysicalMemory&, const ModeInfo& m) {
    if (m.kind == ModeKind::text) {
        uint32_t cells = uint32_t(m.columns) * m.rows;
        for (uint32_t i = 0; i < cells; ++i) {
            uint32_t to = window_b800 + 2 * i;
            bool last = i >= cells - m.columns;
            vga_.write(to, 2, last ? 0x0720 : vga_.read(to + 2u * m.columns, 2));
        }
        return;
    }
    uint32_t per_line = m.kind == ModeKind::packed ? m.width / 4u : m.width / 8u;  // words per scan line
    uint32_t total = per_line * m.height, shift = per_line * 16;
    for (int p = 0; p < 4; ++p)
        for (uint32_t o = 0; o < total; ++o)
            vga_.set_plane(p, o, o + shift < total ? vga_.plane(p, o + shift) : 0);
}

void VideoBios::teletype(PhysicalMemory& mem, uint8_t ch, uint8_t colour) {
    if (on_teletype) on_teletype(ch);
    const ModeInfo* m = find_mode(mem.read8(bda_mode));
    if (!m) return;
    uint16_t pos = mem.read16(bda_cursor_pos);
    int row = pos >> 8, column = pos & 0xFF;
    switch (ch) {
    case '\r': column = 0; break;
    case '\n': ++row; break;
    case '\b': if (column > 0) --column; break;
    case 0x07: break;
    default:
        draw_cell(mem, *m, uint8_t(row), uint8_t(column), ch, m->kind == ModeKind::text ? 0 : colour);
        if (++column >= m->columns) { column = 0; ++row; }
    }
    if (row >= m->rows) { scroll_up(mem, *m); row = m->rows - 1; }
    set_cursor(mem, 0, uint8_t(row), uint8_t(column));
}

}  // namespace pcsim::vga

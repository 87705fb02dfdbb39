// The video BIOS's mode table and mode set: register values per mode, default palettes, memory clear.
#include <array>

#include "pcsim/vga/video_bios.h"

namespace pcsim::vga {

namespace {

// Register values of one mode, in the order a BIOS programs them.
struct ModeRegisters {
    ModeInfo info;
    uint8_t misc;
    std::array<uint8_t, 5> seq;     // 00h-04h
    std::array<uint8_t, 25> crtc;   // 00h-18h
    std::array<uint8_t, 9> gc;      // 00h-08h
    std::array<uint8_t, 5> attr;    // 10h-14h (mode control, overscan, plane enable, panning, colour select)
    uint8_t palette;                // which default attribute palette: 0 EGA-style, 1 identity
    uint8_t boards;                 // the boards that have the mode: on_family | on_vesa
};

constexpr uint8_t on_family = 1, on_vesa = 2, on_both = on_family | on_vesa;

// The registers of the 1024 x 768 and 640 x 480 graphics modes, the same on both boards.
#define MODE_640X480X256_REGISTERS                                                                        \
    0xE3, {0x03, 0x01, 0x0F, 0x00, 0x0E},                                                                 \
        {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \
         0xEA, 0x8C, 0xDF, 0x50, 0x60, 0xE7, 0x04, 0xAB, 0xFF},                                           \
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF}, {0x41, 0x00, 0x0F, 0x00, 0x00}, 1
#define MODE_1024X768X16_REGISTERS                                                                        \
    0x2F, {0x03, 0x01, 0x0F, 0x00, 0x06},                                                                 \
        {0xA1, 0x7F, 0x80, 0x84, 0x85, 0x95, 0x24, 0xF5, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \
         0x02, 0x88, 0xFF, 0x40, 0x00, 0xFF, 0x25, 0xE3, 0xFF},                                           \
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}, {0x01, 0x00, 0x0F, 0x00, 0x00}, 0
#define MODE_1024X768X256_REGISTERS                                                                       \
    0x2F, {0x03, 0x01, 0x0F, 0x00, 0x0E},                                                                 \
        {0xA1, 0x7F, 0x80, 0x84, 0x85, 0x95, 0x24, 0xF5, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \
         0x02, 0x88, 0xFF, 0x80, 0x60, 0xFF, 0x25, 0xAB, 0xFF},                                           \
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF}, {0x41, 0x00, 0x0F, 0x00, 0x00}, 1

// CRTC timings: horizontal display end = character clocks - 1 (8 pixels per clock in the
// graphics modes), vertical display end in 12h with bits 8 and 9 in 07h, offset register
// = bytes per line / 2 in the planar and text modes, / 8 in the 256-colour modes.  The
// family board's graphics modes are 2Eh, 37h and 38h; the VESA board's BIOS numbers its
// VESA modes 101h, 104h and 105h as 69h, 6Ch and 6Dh (the data area's mode byte).
constexpr ModeRegisters mode_table[] = {
    {{0x03, ModeKind::text, 720, 400, 80, 25, 0x1000}, 0x67,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00,
      0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x0C, 0x00, 0x0F, 0x08, 0x00}, 0, on_both},
    {{0x12, ModeKind::planar, 640, 480, 80, 30, 0xA000}, 0xE3,
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x01, 0x00, 0x0F, 0x00, 0x00}, 0, on_both},
    {{0x37, ModeKind::planar, 1024, 768, 128, 48, 0x0000}, MODE_1024X768X16_REGISTERS, on_family},
    {{0x2E, ModeKind::packed, 640, 480, 80, 30, 0x0000}, MODE_640X480X256_REGISTERS, on_family},
    {{0x38, ModeKind::packed, 1024, 768, 128, 48, 0x0000}, MODE_1024X768X256_REGISTERS, on_family},
    {{0x69, ModeKind::packed, 640, 480, 80, 30, 0x0000}, MODE_640X480X256_REGISTERS, on_vesa},
    {{0x6C, ModeKind::planar, 1024, 768, 128, 48, 0x0000}, MODE_1024X768X16_REGISTERS, on_vesa},
    {{0x6D, ModeKind::packed, 1024, 768, 128, 48, 0x0000}, MODE_1024X768X256_REGISTERS, on_vesa},
};

constexpr std::array<uint8_t, 16> ega_attribute_palette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

const ModeRegisters* find_registers(uint8_t mode) {
    for (const auto& m : mode_table)
        if (m.info.mode == mode) return &m;
    return nullptr;
}

// DAC entries 0-63 of the 16-colour and text modes: bits 0-2 blue, green, red at 2/3
// intensity, bits 3-5 the same at 1/3.
Vga::Rgb ega_colour(int i) {
    auto level = [i](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The 256-colour default DAC: 16 standard colours, a 16-step grey ramp, then 9 rings of
// 24 hues (3 intensities x 3 saturations), then 8 black entries.
Vga::Rgb default_256_colour(int i) {
    static constexpr uint8_t cga[16][3] = {
        {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static constexpr uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // The five levels a colour component steps through in each ring.
    static constexpr uint8_t ring_levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    if (i < 16) return {cga[i][0], cga[i][1], cga[i][2]};
    if (i < 32) return {grey[i - 16], grey[i - 16], grey[i - 16]};
    if (i >= 248) return {};
    const uint8_t* l = ring_levels[(i - 32) / 24];
    int h = (i - 32) % 24;
    // Each component over the 24 hues: rising over 4 steps, high for 8, falling over 4, low for 8.
    auto component = [l](int h) -> uint8_t {
        h = (h + 24) % 24;
        if (h < 4) return l[h];
        if (h < 12) return l[4];
        if (h < 16) return l[16 - h];
        return l[0];
    };
    // Hue 0 is blue; red rises first, then blue falls, then green rises.
    return {component(h), component(h - 8), component(h + 8)};
}

}  // namespace

const ModeInfo* find_mode(uint8_t mode) {
    const ModeRegisters* m = find_registers(mode);
    return m ? &m->info : nullptr;
}

bool VideoBios::set_mode(PhysicalMemory& mem, uint8_t al) {
    const ModeRegisters* m = find_registers(al & 0x7F);
    const BoardConfig& board = vga_.board();
    if (!m || !(m->boards & (board.is_vesa() ? on_vesa : on_family))) return false;
    const VesaMode* vesa = board.is_vesa() ? find_vesa_mode_of_bios_mode(m->info.mode) : nullptr;
    if (vesa && !vesa_mode_available(*vesa)) return false;
    bool keep = al & 0x80;
    const ModeInfo& info = m->info;

    // Sequencer held in reset while the clocking and memory mode change.
    vga_.set_seq(seq_reset, 0x01);
    for (uint8_t i = 1; i < m->seq.size(); ++i) vga_.set_seq(i, m->seq[i]);
    vga_.set_misc_output(m->misc);
    vga_.set_seq(seq_reset, 0x03);
    vga_.set_crtc(0x11, 0x00);  // lift the write protection of 00h-07h
    for (uint8_t i = 0; i < m->crtc.size(); ++i) vga_.set_crtc(i, m->crtc[i]);
    vga_.set_crtc(crtc_ext_start, 0x00);
    for (uint8_t i = 0; i < m->gc.size(); ++i) vga_.set_gc(i, m->gc[i]);
    for (uint8_t i = 0; i < m->attr.size(); ++i) vga_.set_attr(attr_mode_control + i, m->attr[i]);
    vga_.set_bank_register(0x00);
    // The VESA board's windows start at position 0 and are used in its VESA modes only.
    vga_.set_window_position(0, 0);
    vga_.set_window_position(1, 0);
    vga_.enable_windows(vesa != nullptr);

    if (!keep) {
        for (uint8_t i = 0; i < attr_palette_count; ++i)
            vga_.set_attr(i, m->palette == 0 ? ega_attribute_palette[i] : i);
        // The 16-colour and text modes load the 64 EGA-style entries and leave the rest.
        if (m->palette == 0)
            for (int i = 0; i < 64; ++i) vga_.set_dac(i, ega_colour(i));
        else
            for (int i = 0; i < 256; ++i) vga_.set_dac(i, default_256_colour(i));
        if (info.kind == ModeKind::text) {
            vga_.clear_memory(0);
            for (uint32_t o = 0; o < 0x10000; o += 2) { vga_.set_plane(0, o, ' '); vga_.set_plane(1, o, 0x07); }
        } else {
            vga_.clear_memory(0);
        }
    }
    vga_.out(port_pel_mask, 1, 0xFF);
    vga_.in(port_input_status, 1);
    vga_.set_palette_access_done(true);

    // A text mode always gets its font in plane 2: 32-byte character slots, 16 rows used.
    if (info.kind == ModeKind::text) {
        const BitmapFont& f = fonts_.f8x16;
        for (int c = 0; c < 256; ++c)
            for (int row = 0; row < 32; ++row)
                vga_.set_plane(2, uint32_t(c) * 32 + row, row < f.height ? f.glyph(uint8_t(c))[row] : 0);
    } else {
        // Graphics characters come from the 8x16 table.
        mem.write16(0x43 * 4, rom_font_8x16);
        mem.write16(0x43 * 4 + 2, rom_segment);
    }

    mem.write8(bda_mode, info.mode);
    mem.write16(bda_columns, info.columns);
    mem.write16(bda_page_size, info.page_size);
    mem.write16(bda_page_start, 0);
    for (int p = 0; p < 8; ++p) mem.write16(bda_cursor_pos + 2 * p, 0);
    mem.write16(bda_cursor_shape, info.kind == ModeKind::text ? 0x0607 : 0x0000);
    mem.write8(bda_page, 0);
    mem.write16(bda_crtc_base, port_crtc_index);
    mem.write8(bda_mode_control, info.kind == ModeKind::text ? 0x29 : 0x1E);
    mem.write8(bda_palette, info.kind == ModeKind::text ? 0x30 : 0x3F);
    mem.write8(bda_rows_minus_1, uint8_t(info.rows - 1));
    mem.write16(bda_char_height, 16);
    mem.write8(bda_video_info, uint8_t((keep ? 0x80 : 0x00) | 0x60));
    mem.write8(bda_switches, 0x09);
    mem.write8(bda_vga_flags, 0x11);
    set_cursor(mem, 0, 0, 0);
    return true;
}

}  // namespace pcsim::vga

// Video BIOS: mode table and data-area bytes with and without bit 7, fonts, cursor, teletype, queries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pcsim/vga/video_bios.h"
#include "vga_test_support.h"

using namespace pcsim;
using namespace pcsim::vga;

namespace {

// Sends INT 10h requests to the video BIOS as register blocks and checks what they leave in the
// VGA's registers and planes, in the BIOS data area and in the returned registers. The fixture
// joins one Vga, one flat memory and one VideoBios; call() passes a request through them, and what
// it changes stays for the next call in the same test. googletest builds a new fixture for each
// test. Tests that set no mode first work on the 80-column text screen that SetUp leaves.
struct Bios : testing::Test {
    Vga vga;
    FlatMemory mem;
    // Takes vga, so it has to be declared after it: members are initialised in declaration order.
    VideoBios bios{vga, load_bios_fonts()};

    void SetUp() override {
        // A fatal failure in SetUp skips the test body. Without it, blank fonts could match blank
        // planes and the glyph checks would prove nothing.
        ASSERT_EQ(bios.fonts().error, "");
        bios.install(mem);
    }
    Registers call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Registers r;
        r.eax = ax; r.ebx = bx; r.ecx = cx; r.edx = dx;
        bios.handle(r, mem);
        return r;
    }
};

// Expected state after a mode set. The horizontal display end is columns minus one (128 gives
// 7Fh). The CRTC offset is half the bytes per line and plane in the planar modes (80 / 2 = 28h)
// and an eighth of the line's bytes in the packed ones (1024 / 8 = 80h).
struct ModeCase {
    uint8_t mode;
    uint8_t memory_mode, gc_mode, gc_misc, map_mask, attr_mode;
    uint16_t columns;
    uint8_t rows_minus_1;
    uint8_t h_display_end, offset;
};
std::string name_of(const ModeCase& c) {
    char s[16];
    std::snprintf(s, sizeof s, "Mode%02Xh", c.mode);
    return s;
}
void PrintTo(const ModeCase& c, std::ostream* os) { *os << name_of(c); }

class ModeTable : public Bios, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTable, SetModeProgramsRegistersAndDataArea) {
    const ModeCase& c = GetParam();
    // Start from a bank other than 0, so that the check for 0 below shows that the mode set resets
    // it.
    vga.set_bank_register(0x35);
    call(c.mode);
    EXPECT_EQ(vga.seq(seq_memory_mode), c.memory_mode);
    EXPECT_EQ(vga.gc(gc_mode), c.gc_mode);
    EXPECT_EQ(vga.gc(gc_misc), c.gc_misc);
    EXPECT_EQ(vga.seq(seq_map_mask), c.map_mask);
    EXPECT_EQ(vga.attr(attr_mode_control), c.attr_mode);
    EXPECT_EQ(vga.crtc(crtc_h_display_end), c.h_display_end);
    EXPECT_EQ(vga.crtc(crtc_offset), c.offset);
    EXPECT_EQ(vga.bank_register(), 0x00);
    EXPECT_TRUE(vga.palette_access_done());
    EXPECT_EQ(mem.read8(bda_mode), c.mode);
    EXPECT_EQ(mem.read16(bda_columns), c.columns);
    EXPECT_EQ(mem.read8(bda_rows_minus_1), c.rows_minus_1);
    EXPECT_EQ(mem.read16(bda_char_height), 16);
    EXPECT_EQ(mem.read16(bda_crtc_base), 0x3D4);
    EXPECT_EQ(mem.read8(bda_video_info), 0x60);
    EXPECT_EQ(mem.read8(bda_page), 0);
    EXPECT_EQ(mem.read16(bda_cursor_pos), 0);
    Registers r = call(0x0F00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), uint8_t(c.columns));
    EXPECT_EQ(r.bh(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTable, testing::Values(
    ModeCase{0x03, 0x02, 0x10, 0x0E, 0x03, 0x0C, 80, 24, 0x4F, 0x28},
    ModeCase{0x12, 0x06, 0x00, 0x05, 0x0F, 0x01, 80, 29, 0x4F, 0x28},
    ModeCase{0x37, 0x06, 0x00, 0x05, 0x0F, 0x01, 128, 47, 0x7F, 0x40},
    ModeCase{0x2E, 0x0E, 0x40, 0x05, 0x0F, 0x41, 80, 29, 0x4F, 0x50},
    ModeCase{0x38, 0x0E, 0x40, 0x05, 0x0F, 0x41, 128, 47, 0x7F, 0x80}),
    [](const auto& info) { return name_of(info.param); });

// Mode 12h gives a known state first; the request for 13h must then leave both the data area and
// the sequencer as they were.
TEST_F(Bios, UnknownModeChangesNothing) {
    call(0x0012);
    call(0x0013);
    EXPECT_EQ(mem.read8(bda_mode), 0x12);
    EXPECT_EQ(vga.seq(seq_memory_mode), 0x06);
}

TEST_F(Bios, Bit7KeepsMemoryAndPaletteAndIsReported) {
    for (uint8_t mode : {0x12, 0x37, 0x2E, 0x38}) {
        call(mode);
        // One mark each in memory, DAC and attribute palette. All three have to outlive the mode
        // set with bit 7.
        vga.set_plane(1, 0x100, 0x5A);
        vga.set_dac(1, {1, 2, 3});
        vga.set_attr(1, 0x3F);
        call(uint16_t(mode | 0x80));
        EXPECT_EQ(vga.plane(1, 0x100), 0x5A) << int(mode);
        EXPECT_EQ(vga.dac(1).b, 3);
        EXPECT_EQ(vga.attr(1), 0x3F);
        EXPECT_EQ(mem.read8(bda_mode), mode);
        EXPECT_EQ(mem.read8(bda_video_info), 0xE0);
        // The data area stores the mode without bit 7; function 0Fh puts the bit back, so 12h set
        // as 92h is reported as 92h.
        EXPECT_EQ(call(0x0F00).al(), mode | 0x80);
        EXPECT_EQ(vga.bank_register(), 0);
        // The counter-check: the same mode without bit 7 wipes the three marks, so it was the bit
        // that kept them.
        call(mode);
        EXPECT_EQ(vga.plane(1, 0x100), 0x00);
        EXPECT_EQ(vga.dac(1).b, 42);
        EXPECT_EQ(vga.attr(1), 0x01);
        EXPECT_EQ(mem.read8(bda_video_info), 0x60);
    }
}

TEST_F(Bios, DefaultPalettes) {
    vga.set_dac(0x40, {1, 2, 3});
    call(0x12);
    EXPECT_EQ(vga.dac(0x40).b, 3);                // only entries 0-63 are loaded
    // In mode 12h a colour takes two steps: attribute 6 gives DAC entry 14h, and that entry holds
    // the brown. In mode 2Eh below, attribute 6 gives 6, so DAC entry 6 must hold the same brown
    // itself.
    EXPECT_EQ(vga.attr(6), 0x14);                 // brown
    const Vga::Rgb& brown = vga.dac(0x14);
    EXPECT_EQ((std::array{brown.r, brown.g, brown.b}), (std::array<uint8_t, 3>{42, 21, 0}));
    EXPECT_EQ(vga.dac(0x3F).g, 63);
    call(0x2E);
    EXPECT_EQ(vga.attr(6), 0x06);
    struct Entry { int index; uint8_t r, g, b; };
    for (Entry e : {Entry{6, 42, 21, 0}, Entry{0x1F, 63, 63, 63}, Entry{0x20, 0, 0, 63}, Entry{0x28, 63, 0, 0},
                    Entry{0x30, 0, 63, 0}, Entry{0x3D, 63, 31, 55}, Entry{0x68, 0, 0, 28}, Entry{0xF7, 11, 12, 16},
                    Entry{0xF8, 0, 0, 0}}) {
        const Vga::Rgb& c = vga.dac(e.index);
        EXPECT_EQ((std::array{c.r, c.g, c.b}), (std::array{e.r, e.g, e.b})) << e.index;
    }
}

TEST_F(Bios, TextModeLoadsTheFontIntoPlane2EvenWhenKeepingMemory) {
    call(0x12);
    // Each character has a 32-byte slot in plane 2, of which a 16-line font fills the first half.
    // Row 5 of 'A' is at 65 * 32 + 5 = 2085; clearing it shows that the next mode set really loads
    // the font.
    vga.set_plane(2, 'A' * 32 + 5, 0x00);
    vga.set_plane(0, 0, 'Q');
    call(0x83);
    const uint8_t* a = bios.fonts().f8x16.glyph('A');
    for (int row = 0; row < 16; ++row) EXPECT_EQ(vga.plane(2, 'A' * 32 + row), a[row]);
    EXPECT_EQ(vga.plane(2, 'A' * 32 + 16), 0);
    EXPECT_EQ(vga.plane(0, 0), 'Q');
    call(0x03);
    EXPECT_EQ(vga.plane(0, 0), ' ');
    EXPECT_EQ(vga.plane(1, 0), 0x07);
}

TEST_F(Bios, FontInformationPointsIntoRom) {
    struct FontCase { uint8_t bh; uint16_t offset; const BitmapFont* font; int first; };
    // 400h is 128 glyphs of 8 bytes, so those pointers start at character 128, and the glyph found
    // 'A' places further on is 128 + 65 = 193.
    const FontCase cases[] = {{2, rom_font_8x14, &bios.fonts().f8x14, 0}, {3, rom_font_8x8, &bios.fonts().f8x8, 0},
                              {4, rom_font_8x8 + 0x400, &bios.fonts().f8x8, 128}, {6, rom_font_8x16, &bios.fonts().f8x16, 0},
                              {0, rom_font_8x8 + 0x400, &bios.fonts().f8x8, 128}};
    for (const FontCase& c : cases) {
        Registers r = call(0x1130, uint16_t(c.bh << 8));
        EXPECT_EQ(r.es, rom_segment);
        EXPECT_EQ(r.bp(), c.offset);
        // CX and DL describe the current mode (16 lines per character, 25 rows less one), not the
        // font asked for: they stay the same for the 8x8 and 8x14 fonts.
        EXPECT_EQ(r.cx(), 16);
        EXPECT_EQ(r.dl(), 24);
        const uint8_t* g = c.font->glyph(uint8_t(c.first + 'A'));
        uint32_t at = PhysicalMemory::linear(r.es, uint16_t(r.bp() + 'A' * c.font->height));
        for (int row = 0; row < c.font->height; ++row) EXPECT_EQ(mem.read8(at + row), g[row]) << int(c.bh);
    }
    call(0x38);
    Registers r = call(0x1130, 0x0100);             // INT 43h: the graphics font of the mode
    EXPECT_EQ(r.bp(), rom_font_8x16);
    EXPECT_EQ(r.dl(), 47);
}

TEST_F(Bios, DisplayCombinationCodeComesFromTheBoard) {
    // BX goes in as FFFFh, so the result shows that BH is written as well as BL.
    Registers r = call(0x1A00, 0xFFFF);
    EXPECT_EQ(r.al(), 0x1A);
    EXPECT_EQ(r.bx(), 0x0008);
    // A board configured with another code must answer with that one. This query needs neither
    // fonts nor an installed BIOS.
    Vga ega({0x02});
    VideoBios other(ega, {});
    Registers q;
    q.eax = 0x1A00;
    other.handle(q, mem);
    EXPECT_EQ(q.bl(), 0x02);
}

TEST_F(Bios, CursorSetAndReadMoveTheCrtcCursor) {
    call(0x0200, 0, 0, 0x050A);
    // DH is the row and DL the column: 050Ah is row 5, column 10, cell 410, which the CRTC holds
    // as 01h and 9Ah.
    EXPECT_EQ(vga.crtc(crtc_cursor_high) << 8 | vga.crtc(crtc_cursor_low), 5 * 80 + 10);
    Registers r = call(0x0300);
    EXPECT_EQ(r.dx(), 0x050A);
    EXPECT_EQ(r.cx(), 0x0607);
    call(0x0200, 0x0100, 0, 0x0102);                 // page 1: recorded, hardware cursor unchanged
    EXPECT_EQ(mem.read16(bda_cursor_pos + 2), 0x0102);
    EXPECT_EQ(vga.crtc(crtc_cursor_low), uint8_t(5 * 80 + 10));
}

TEST_F(Bios, TeletypeWritesTextHandlesControlsAndScrolls) {
    std::string seen;
    bios.on_teletype = [&seen](uint8_t c) { seen += char(c); };
    // The backspace only moves the cursor back, so '?' replaces '!' in column 2. A cell takes two
    // addresses, which puts column 2 at offset 4 and row 1 at offset 160.
    for (char c : std::string("Hi!\b?\r\nok")) call(uint16_t(0x0E00 | uint8_t(c)));
    EXPECT_EQ(seen, "Hi!\b?\r\nok");
    EXPECT_EQ(vga.plane(0, 0), 'H');
    EXPECT_EQ(vga.plane(0, 4), '?');
    EXPECT_EQ(vga.plane(0, 160), 'o');
    EXPECT_EQ(call(0x0300).dx(), 0x0102);
    // The cursor starts in row 1: 23 line feeds bring it to row 24 and the last one scrolls the
    // screen by one row.
    for (int line = 0; line < 24; ++line) { call(0x0E0D); call(0x0E0A); }
    EXPECT_EQ(vga.plane(0, 0), 'o');               // row 1 scrolled to the top, "Hi?" is gone
    EXPECT_EQ(vga.plane(0, 2), 'k');
    EXPECT_EQ(vga.plane(0, 2 * 24 * 80), ' ');
    EXPECT_EQ(vga.plane(1, 2 * 24 * 80), 0x07);
    EXPECT_EQ(call(0x0300).dx(), 0x1800);
}

TEST_F(Bios, TextTeletypeReachesOnlyThePlanesOfTheMapMask) {
    vga.set_seq(seq_map_mask, 0x0F);         // the font plane is written too, as on the board
    call(0x0E48);
    EXPECT_EQ(vga.plane(0, 0), 'H');
    EXPECT_EQ(vga.plane(2, 0), 'H');
    vga.set_seq(seq_map_mask, 0x04);         // text planes masked off: nothing appears
    call(0x0E49);
    EXPECT_EQ(vga.plane(0, 2), ' ');
}

TEST_F(Bios, TeletypeInGraphicsModesDrawsTheGlyph) {
    const uint8_t* a = bios.fonts().f8x16.glyph('A');
    call(0x12);
    // Colour 0Ch has bits 2 and 3 set, so the glyph appears in plane 2 while plane 0 stays empty.
    call(0x0E41, 0x000C);
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(vga.plane(0, y * 80u), 0);
        EXPECT_EQ(vga.plane(2, y * 80u), a[y]);
    }
    call(0x38);
    call(0x0E41, 0x0033);
    for (int x = 0; x < 8; ++x) {
        // Mode 38h has 1024 bytes per line and spreads neighbouring pixels over the planes. In
        // glyph row 5, x = 6 is linear 5126: plane 2, offset 1281.
        uint32_t l = 5 * 1024 + x;
        EXPECT_EQ(vga.plane(int(l & 3), l >> 2), (a[5] & (0x80 >> x)) ? 0x33 : 0x00);
    }
}

}  // namespace

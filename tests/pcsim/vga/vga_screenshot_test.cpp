// Screenshots: the visible screen of each kind of mode through font, attribute palette, DAC and cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pcsim/vga/screenshot.h"
#include "pcsim/vga/video_bios.h"
#include "vga_test_support.h"

using namespace pcsim;
using namespace pcsim::vga;

namespace {

struct Screens : testing::Test {
    Vga vga;
    FlatMemory mem;
    // Members are built in declaration order, so vga has to stay above bios, which takes it in its
    // constructor.
    VideoBios bios{vga, load_bios_fonts()};
    void SetUp() override { bios.install(mem); }

    static std::array<uint8_t, 3> at(const Image& img, int x, int y) {
        const uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Full, two-thirds and one-third intensity: DAC levels 63, 42 and 21 of 63 become 255, 170 and 85.
constexpr std::array<uint8_t, 3> black{0, 0, 0}, blue{0, 0, 170}, yellow{255, 255, 85}, light_red{255, 85, 85};

TEST_F(Screens, TextCellShowsGlyphInAttributeColoursAndTheCursor) {
    // Plane 0 holds the character and plane 1 its attribute at the same offset.
    vga.set_plane(0, 0, 'A');
    vga.set_plane(1, 0, 0x1E);  // yellow on blue
    Image img = render_screen(vga);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 400);
    const uint8_t* g = bios.fonts().f8x16.glyph('A');
    for (int y = 0; y < 13; ++y)  // rows 13 and 14 hold the cursor
        for (int x = 0; x < 9; ++x) {
            // Bit 7 of a font row is the leftmost dot. The ninth dot has no font bit and stays
            // background for a letter.
            bool on = x < 8 && (g[y] & (0x80 >> x));
            EXPECT_EQ(at(img, x, y), on ? yellow : blue) << x << "," << y;
        }
    EXPECT_EQ(at(img, 3, 13), yellow);
    EXPECT_EQ(at(img, 3, 15), blue);
    // Dot 9 opens the next cell, so neither the blue background nor the cursor may reach it.
    EXPECT_EQ(at(img, 9, 0), black);
}

TEST_F(Screens, LineGraphicsCharactersFillTheNinthDot) {
    // Cells lie two offsets apart in a plane, so offset 2 is column 1, dots 9 to 17, clear of the
    // cursor in column 0.
    vga.set_plane(0, 2, 0xC4);  // horizontal box line
    vga.set_plane(1, 2, 0x07);
    Image img = render_screen(vga);
    const uint8_t* g = bios.fonts().f8x16.glyph(0xC4);
    int line = 0;
    while (line < 16 && !(g[line] & 1)) ++line;
    ASSERT_LT(line, 16);
    // Codes C0h to DFh repeat the eighth dot in the ninth, which joins box lines across cells. The
    // check against black rules out two dark dots being equal.
    EXPECT_EQ(at(img, 9 + 8, line), at(img, 9 + 7, line));
    EXPECT_NE(at(img, 9 + 8, line), black);
}

TEST_F(Screens, PlanarPixelGoesThroughAttributePaletteAndDac) {
    bios.set_mode(mem, 0x12);
    uint32_t o = 2 * 80 + 0;  // pixel (3, 2): bit 10h
    // Planes 2 and 3 contribute 4 and 8, which makes colour 12.
    for (int p : {2, 3}) vga.set_plane(p, o, 0x10);  // colour 0Ch
    Image img = render_screen(vga);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(at(img, 3, 2), light_red);
    EXPECT_EQ(at(img, 4, 2), black);
    vga.set_attr(0x0C, 0x01);                          // the palette register decides the DAC entry
    EXPECT_EQ(at(render_screen(vga), 3, 2), blue);
    bios.set_mode(mem, 0x37);
    // Offset 98303 lies beyond the first 64 KB of the plane, so the renderer must reach past a
    // single bank.
    vga.set_plane(0, 767 * 128 + 127, 0x01);           // pixel (1023, 767): colour 1
    img = render_screen(vga);
    ASSERT_EQ(img.width, 1024);
    ASSERT_EQ(img.height, 768);
    EXPECT_EQ(at(img, 1023, 767), blue);
}

TEST_F(Screens, PackedPixelGoesThroughTheDac) {
    bios.set_mode(mem, 0x38);
    uint32_t l = 700 * 1024 + 1000;
    // Neighbouring pixels go to successive planes. Here l is 717800, which gives plane 0, offset
    // 179450.
    vga.set_plane(int(l & 3), l >> 2, 0x28);
    Image img = render_screen(vga);
    ASSERT_EQ(img.width, 1024);
    ASSERT_EQ(img.height, 768);
    EXPECT_EQ(at(img, 1000, 700), (std::array<uint8_t, 3>{255, 0, 0}));
    // The mask acts on the pixel value before the DAC lookup, so video memory stays as it was.
    vga.out(port_pel_mask, 1, 0x0F);                   // 28h AND 0Fh = 08h: dark grey
    EXPECT_EQ(at(render_screen(vga), 1000, 700), (std::array<uint8_t, 3>{85, 85, 85}));
    bios.set_mode(mem, 0x2E);
    EXPECT_EQ(render_screen(vga).width, 640);
}

TEST_F(Screens, ScreenOffOrPaletteAccessShowsBlack) {
    // A solid block in white makes dot (0, 0) lit, so black afterwards can only come from
    // blanking.
    vga.set_plane(0, 0, 0xDB);
    vga.set_plane(1, 0, 0x0F);
    EXPECT_NE(at(render_screen(vga), 0, 0), black);
    vga.set_seq(seq_clocking_mode, vga.seq(seq_clocking_mode) | clocking_screen_off);
    EXPECT_EQ(at(render_screen(vga), 0, 0), black);
    // The screen is switched on again first, so that the last check depends on palette access
    // alone.
    vga.set_seq(seq_clocking_mode, 0);
    // This read makes the next byte an index; 00h has bit 5 clear and so opens palette access.
    vga.in(port_input_status, 1);
    vga.out(port_attr_index_data, 1, 0x00);
    EXPECT_EQ(at(render_screen(vga), 0, 0), black);
}

TEST_F(Screens, PngFileIsWritten) {
    auto path = std::filesystem::temp_directory_path() / "vga_screenshot_test.png";
    std::string error;
    ASSERT_TRUE(save_screenshot(vga, path.string(), error)) << error;
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // The signature's first byte is not a letter, so the comparison starts at the second. A short
    // read leaves zeros and fails.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::filesystem::remove(path);
}

}  // namespace

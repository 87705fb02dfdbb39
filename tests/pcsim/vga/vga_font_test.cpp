// BIOS fonts from the console fonts: code page 437 order through the fonts' Unicode tables.
#include <gtest/gtest.h>

#include "pcsim/vga/font.h"

using namespace pcsim::vga;

namespace {

int dots(const BitmapFont& f, uint8_t c) {
    int n = 0;
    for (int r = 0; r < f.height; ++r) n += __builtin_popcount(f.glyph(c)[r]);
    return n;
}

TEST(BiosFonts, ThreeSizesInCodePage437Order) {
    BiosFonts fonts = load_bios_fonts();
    ASSERT_EQ(fonts.error, "");
    for (const BitmapFont* f : {&fonts.f8x16, &fonts.f8x14, &fonts.f8x8}) {
        EXPECT_EQ(f->glyphs.size(), 256u * f->height);
        EXPECT_EQ(dots(*f, 0x00), 0);
        EXPECT_EQ(dots(*f, ' '), 0);
        EXPECT_GT(dots(*f, 'A'), 10);
        EXPECT_EQ(dots(*f, 0xDB), 8 * f->height);      // full block
        EXPECT_GT(dots(*f, 0xC9), 0);                   // double box corner
        EXPECT_NE(dots(*f, 'a'), dots(*f, 0x82));       // e acute differs from a
    }
    // The lower-half block has its lower rows full and its upper rows empty.
    const BitmapFont& f = fonts.f8x16;
    EXPECT_EQ(f.glyph(0xDC)[0], 0x00);
    EXPECT_EQ(f.glyph(0xDC)[15], 0xFF);
}

TEST(BiosFonts, MissingFileGivesBlankFontsAndAnError) {
    BiosFonts fonts = load_bios_fonts("/nonexistent");
    EXPECT_NE(fonts.error, "");
    EXPECT_EQ(fonts.f8x16.height, 16);
    EXPECT_EQ(dots(fonts.f8x16, 'A'), 0);
}

}  // namespace

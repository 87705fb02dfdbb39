// Screen copies (HBBC) in PELVO256 against a model that reads the whole source before
// writing, on the 512 KB board and the 1 MB board in both geometries, with separate
// read and write banks and through the row buffer (the board's capability byte
// cleared): overlaps in all four directions across the bank ends (inside row 102 at the
// pitch of 640, between rows 63 and 64 at 1024), rows over themselves, whole-row
// blocks, odd and even columns on either side, every mix code with sources that vary
// from pixel to pixel, mixes of the colour-bit copy under comparisons, a partial plane
// mask on every path, and sources off the screen.  Every call is followed by the check of the register rest
// state (banks recorded for reading and writing alone included), every case by the
// check that nothing changed outside the visible screen.
#include <sstream>
#include <string>

#include "copy_case.h"
#include "draw256_fixture.h"

namespace {

using ai::fn::HBBC, ai::fn::ASCROLL;

struct CopySetup {
    BoardSetup setup;
    bool separate_banks;   // the board's capability byte as its driver sets it, or cleared
    uint8_t plane_mask;
};
void PrintTo(const CopySetup& s, std::ostream* os) {
    *os << s.setup.name << (s.separate_banks ? " separate banks" : " row buffer") << " " << std::hex
        << int(s.plane_mask) << "h";
}

class Copy256 : public Draw256, public testing::WithParamInterface<CopySetup> {
protected:
    void SetUp() override {
        start(GetParam().setup);
        if (!GetParam().separate_banks) set_global8("display_vars", 0, 2);   // board_caps
        if (GetParam().plane_mask != 0xFF) hsbp(GetParam().plane_mask);
        hsmx(2, 2);   // HINIT leaves the mix flags clear whatever the background mix
    }
    bool wide() const { return format().width == 1024; }
    // The first row of the second bank (at 1024 bytes a row), or the row that the end of
    // the first bank passes through (at 640, where it lies at x = 256).
    int boundary_row() const { return wide() ? 64 : 102; }

    // HBBC with format `format` (0: colour bit `bit`), and the model: the whole source
    // read before anything is written (off the screen colour 0), the destination
    // clipped to the scissor and the screen, each pixel through the mix of its colour
    // unless the comparison holds, the plane mask keeping the other bits.
    void hbbc(const CopyCase& c, uint16_t format = 8, uint8_t bit = 0) {
        call_ai(HBBC, words({16, format, uint16_t(c.w), uint16_t(c.h), bit, uint16_t(c.sx), uint16_t(c.sy),
                             uint16_t(c.dx), uint16_t(c.dy)}));
        expect_rest_state(copy_name(c));
        model_copy(c, format, bit);
    }
    void model_copy(const CopyCase& c, uint16_t format = 8, uint8_t bit = 0) {
        const Image before = model.screen;
        for_each_copied_pixel(c, model, before, [&](int x, int y, uint8_t source) {
            const bool set = (source >> (bit & 7)) & 1;
            const uint8_t colour = format ? source : set ? model.fg_colour : model.bg_colour;
            const uint8_t mix = format || set ? model.fg_mix : model.bg_mix;
            const uint8_t d = before.at(x, y);
            if (comparison_holds(model.cmp_function, d, model.cmp_colour)) return;
            model.screen.at(x, y) = uint8_t((d & ~plane_mask) | (mix_256(mix, d, colour) & plane_mask));
        });
    }
    bool copy_case(const CopyCase& c, uint16_t format = 8, uint8_t bit = 0, const std::string& more = "") {
        hbbc(c, format, bit);
        return check_case(copy_name(c, more));
    }
    // Rows y to y + rows - 1 from x on show value, value + step, ... along each row.
    void values(int x, int y, int w, int rows, int value, int step) {
        Image image = screen();
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < w; ++i) image.at(x + i, y + r) = uint8_t(value + (r * w + i) * step);
        set_screen(image);
        model.screen = image;
    }
};

// The four overlap directions with the rows in two banks: rows 100 to 109 (at 1024
// bytes a row 60 to 69) down and up by one, right and left by 3 on the same rows, and
// diagonally; whole rows, rows across the bank's end, and rows on one side of it.
TEST_P(Copy256, OverlapsInEveryDirectionAcrossTheBankEnd) {
    const int b = boundary_row(), width = format().width;
    const int top = b - 2, x = wide() ? 40 : 200;   // at 640 the rows x = 200 to 330 pass x = 256
    const CopyCase cases[] = {
        {0, top, 0, top + 1, width, 10},      {0, top + 1, 0, top, width, 10},
        {x, top, x, top + 1, 131, 10},        {x, top + 1, x, top, 131, 10},
        {x, top, x + 3, top, 131, 10},        {x + 3, top, x, top, 131, 10},
        {x, top, x + 4, top, 131, 10},        {x + 4, top, x, top, 131, 10},
        {x, top, x + 3, top + 1, 131, 10},    {x + 3, top + 1, x, top, 131, 10},
        {x + 1, top, x + 4, top + 1, 130, 10}, {x + 4, top + 1, x + 1, top, 130, 10},
        {x, top, x + 1, top + 2, 130, 9},     {x + 1, top + 2, x, top, 130, 9},
        {0, top, 0, top, width, 10},          {x, b, x, b, 99, 1},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
}

// A 10 x 10 rectangle 3 pixels left and right over itself (through the row buffer, the
// two sides' parities differing) and 4 pixels (in place); whole rows up and down inside
// one bank and over its end; the full-screen scroll by one cell row.
TEST_P(Copy256, RowsOverThemselvesAndWholeRowBlocks) {
    const int width = format().width, height = format().height;
    const CopyCase cases[] = {
        {20, 60, 23, 60, 10, 10}, {23, 60, 20, 60, 10, 10}, {21, 70, 25, 70, 10, 10}, {24, 70, 20, 70, 10, 10},
        {40, 80, 37, 83, 61, 30}, {37, 83, 40, 80, 61, 30}, {3, 20, 403, 300, 200, 200},
        {0, 10, 0, 20, width, 30}, {0, 20, 0, 10, width, 30}, {0, 14, 0, 0, width, height - 14},
        {0, 0, 0, 14, width, height - 14}, {0, 0, 0, 1, width, height - 1}, {5, 5, 5, 5, 7, 7},
        {width - 1, height - 1, 0, 0, 1, 1}, {0, 0, width - 1, height - 1, 1, 1},
        {0, 64, 0, 128, width, 64}, {0, 128, 0, 64, width, 64},   // at 1024 a whole bank to the next
        {0, 64, 0, 192, width, 128}, {0, 192, 0, 64, width, 128},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
}

// Each mix code of the full-colour copy and of the colour-bit copy, under comparisons,
// on rows across the bank's end.
TEST_P(Copy256, MixesAndComparisonsPerPixel) {
    const int b = boundary_row();
    const struct {
        uint8_t fg_mix, bg_mix, cmp_colour, cmp_function;
    } mixes[] = {{4, 2, 0, 4}, {8, 5, 0, 4}, {11, 9, 0, 4}, {2, 2, 0x80, 3}, {9, 10, 0x40, 6}, {28, 1, 0, 4},
                 {5, 8, 0, 4}, {2, 2, 0, 0}};
    int k = 0;
    for (const auto& m : mixes) {
        hsmx(m.fg_mix, m.bg_mix);
        hscmp(m.cmp_colour, m.cmp_function);
        hscol(uint8_t(0x35 + k * 17));
        hsbcol(uint8_t(0xC2 - k * 9));
        std::ostringstream more;
        more << ", AI mixes " << int(m.fg_mix) << " and " << int(m.bg_mix) << ", comparison " << int(m.cmp_function);
        const CopyCase across{250 - k, b - 3, 240 + k, b - 1, 70, 7};
        if (!copy_case(across, 8, 0, more.str())) return;
        if (!copy_case(across, 0, uint8_t(k), more.str() + ", colour bit " + std::to_string(k))) return;
        if (!copy_case({3, 3, 5, 4, 40, 6}, 0, 7, more.str() + ", overlapping, colour bit 7")) return;
        ++k;
    }
}

// Every mix code (taken modulo 32) with the source varying from pixel to pixel, on a
// row of every destination value from an odd column.
TEST_P(Copy256, EveryMixCodeWithVaryingSources) {
    hsmx(4, 2);   // a mix other than overpaint: HBBC takes the mixed copy
    for (int code = 0; code < 64; ++code) {
        const int y = 2 + (code % 32) * 3 + (code / 32) * 100;
        every_value_row(3, y);
        values(3, y + 1, 256, 1, 0x5B, 0x25);
        write_fg_mix(uint8_t(code));
        if (!copy_case({3, y + 1, 3, y, 256, 1}, 8, 0, ", mix code " + std::to_string(code))) return;
    }
}

// Mix 8 onto a copy of itself doubles every value, clamped at FFh.
TEST_P(Copy256, AddWithSaturationOntoItselfDoubles) {
    values(7, 30, 256, 1, 0, 1);
    hsmx(8, 2);
    copy_case({7, 30, 7, 30, 256, 1});
    if (plane_mask != 0xFF) return;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pixel(7 + i, 30), std::min(2 * i, 0xFF)) << i;
}

// Colour bit 7 in 1 on 0: 1 from 80h on, 0 below; with a background mix of leave-alone
// only the pixels whose bit is set change.
TEST_P(Copy256, ColourBitSevenAndTheBackgroundLeftAlone) {
    values(0, 40, 256, 1, 0, 1);
    hscol(1);
    hsbcol(0);
    copy_case({0, 40, 300, 50, 256, 1}, 0, 7);
    for (int i = 0; i < 256 && plane_mask == 0xFF; ++i) ASSERT_EQ(pixel(300 + i, 50), i >= 0x80 ? 1 : 0) << i;
    hscol(0x5C);
    hsmx(2, 5);
    const Image before = screen();
    copy_case({0, 40, 300, 60, 256, 1}, 0, 7, ", background mix leave-alone");
    for (int i = 0; i < 0x80; ++i) ASSERT_EQ(pixel(300 + i, 60), before.at(300 + i, 60)) << i;
    copy_case({0, 40, 2, 40, 256, 1}, 0, 2, ", colour bit 2 over itself");
}

// Source pixels off the screen read as colour 0, on every kind of copy.
TEST_P(Copy256, SourcePixelsOffTheScreenReadAsColourZero) {
    const int width = format().width, height = format().height;
    const CopyCase cases[] = {
        {-5, 10, 100, 100, 40, 20}, {10, -9, 100, 100, 40, 20}, {width - 13, 10, 100, 100, 40, 20},
        {10, height - 4, 100, 100, 40, 20}, {-2048, 2048, 50, 50, 80, 8}, {-1, 0, 0, 0, width, 3},
        {1, 0, 0, 5, width, 3},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
    hscol(11);
    hsbcol(6);
    if (!copy_case({-5, -5, 300, 300, 30, 30}, 0, 0, ", colour bit 0")) return;
    hsmx(4, 2);
    copy_case({-7, height - 10, 33, 33, 50, 20}, 8, 0, ", exclusive-or");
}

// Copies of random sizes, places and directions, about half of them whole rows or
// overlapping their source, a few with mixes or as colour bits (a fixed seed, so that
// a failure repeats).
TEST_P(Copy256, RandomCopiesAgreeWithTheModel) {
    const int width = format().width, height = format().height;
    uint32_t seed = 0x2545F491u;
    auto next = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    hscol(0x9A);
    hsbcol(0x17);
    for (int k = 0; k < 60; ++k) {
        const bool whole = next(4) == 0;
        const int w = whole ? width : 1 + next(next(2) ? 40 : width);
        const int h = 1 + next(next(2) ? 12 : height);
        const int dx = whole ? 0 : next(width - w + 1), dy = next(height - h + 1);
        const bool near = next(2);
        const int sx = whole ? 0 : near ? dx + next(9) - 4 : next(width + 40) - 20;
        const int sy = near ? dy + next(9) - 4 : next(height + 20) - 10;
        const int kind = next(8);
        hsmx(kind == 1 ? 8 : kind == 2 ? 4 : 2, kind == 3 ? 5 : 2);
        std::ostringstream more;
        more << ", case " << k << ", kind " << kind;
        if (!copy_case({sx, sy, dx, dy, w, h}, kind >= 3 && kind <= 5 ? 0 : 8, uint8_t(next(8)), more.str())) return;
    }
}

// ASCROLL moves cells with the plain copy: a row up and down over the bank end, a
// column right and left, the whole screen up a row, a source past the screen's edge.
TEST_P(Copy256, ScrollsOfCells) {
    const int cw = wide() ? 12 : 8, ch = wide() ? 20 : 14;
    const int columns = format().width / cw, rows = format().height / ch, r = boundary_row() / ch - 2;
    const struct {
        int c, r, w, h, to_c, to_r;
    } cases[] = {
        {2, r + 1, 30, 4, 2, r}, {2, r, 30, 4, 2, r + 1}, {2, r, 30, 4, 3, r}, {3, r, 30, 4, 2, r},
        {0, 1, columns, rows - 1, 0, 0}, {columns - 2, rows - 1, 5, 3, 3, 3},
    };
    for (const auto& k : cases) {
        call_ai(ASCROLL, {6, 0, uint8_t(k.c), uint8_t(k.r), uint8_t(k.w), uint8_t(k.h), uint8_t(k.to_c),
                          uint8_t(k.to_r)});
        const CopyCase pixels{k.c * cw, k.r * ch, k.to_c * cw, k.to_r * ch, k.w * cw, k.h * ch};
        expect_rest_state("ASCROLL, " + copy_name(pixels));
        model_copy(pixels);
        if (!check_case("ASCROLL, " + copy_name(pixels))) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Packed256, Copy256,
                         testing::Values(CopySetup{board_512kb, true, 0xFF}, CopySetup{board_1mb_640, true, 0xFF},
                                         CopySetup{board_1mb_1024, true, 0xFF}, CopySetup{board_1mb_640, false, 0xFF},
                                         CopySetup{board_1mb_1024, false, 0xFF},
                                         CopySetup{board_1mb_640, true, 0x3C}, CopySetup{board_512kb, false, 0xA5}),
                         [](const auto& info) {
                             const CopySetup& s = info.param;
                             std::ostringstream name;
                             name << s.setup.name << (s.separate_banks ? "SeparateBanks" : "RowBuffer");
                             if (s.plane_mask != 0xFF) name << "Mask" << std::hex << std::uppercase << int(s.plane_mask);
                             return name.str();
                         });

}  // namespace

// Graphics text in PELVO256 on the 512 KB board and the 1 MB board in both of its
// geometries: bit-map, multi-plane and stroke characters through HCHST, plain,
// transparent and under the mixes and the comparison, across the bank ends inside and
// between rows, under a full and a partial plane mask, against a model that applies
// every mix and comparison per pixel.  The fixture checks the register rest state
// after every call and that nothing changed outside the visible screen.
#include <sstream>
#include <string>
#include <vector>

#include "draw256_fixture.h"
#include "test_fonts.h"

namespace {

using ai::fn::HXLATE, ai::fn::HSCS, ai::fn::HCHST;

class Text256 : public Draw256, public testing::WithParamInterface<MaskedSetup> {
protected:
    void SetUp() override {
        start(GetParam().setup);
        hsbp(GetParam().plane_mask);
        hsmx(2, 2);
    }

    void select(const TestFont& f) {
        font = f;
        const uint16_t segment = dos().allocate(0x800);
        write(segment, 0, font_memory(f, segment));
        call_ai(HSCS, words({4, 0, segment}));
    }
    void hxlate(const std::vector<uint8_t>& colours) {
        std::vector<uint8_t> block = {32, 0};
        for (uint8_t c : colours) block.insert(block.end(), {c, 0xEE, 0xEE, 0xEE});
        call_ai(HXLATE, block);
        xlate = colours;
    }
    void default_colour() {
        call_ai(ai_fn::HSCOL, words({4, 0xFFFF, 0xFFFF}));
        default_flag = true;
    }

    // HCHST at (x, y); the model draws the string too.
    void hchst(int x, int y, const std::vector<uint8_t>& codes) {
        std::vector<uint8_t> block = words({uint16_t(codes.size() + 4), uint16_t(x), uint16_t(y)});
        block.insert(block.end(), codes.begin(), codes.end());
        call_ai(HCHST, block);
        expect_rest_state("HCHST");
        model_string(x, y, codes);
    }

    // ---- the reference model ----
    TestFont font;
    std::vector<uint8_t> xlate = {0, 1, 2, 3, 4, 5, 6, 7};
    bool default_flag = false;

    // A pixel changed by the mix unless the comparison (when `compare`) holds, under
    // the plane mask; nothing off the screen.
    void paint(int x, int y, uint8_t colour, uint8_t mix, bool compare) {
        if (x < 0 || y < 0 || x >= format().width || y >= format().height) return;
        uint8_t& p = model.screen.at(x, y);
        if (compare && comparison_holds(model.cmp_function, p, model.cmp_colour)) return;
        p = uint8_t((p & ~plane_mask) | (mix_256(mix, p, colour) & plane_mask));
    }
    void model_string(int x, int y, const std::vector<uint8_t>& codes) {
        const bool cmp = model.cmp_function != 4, fg_plain = model.fg_mix == 2;
        const bool plain = fg_plain && !cmp && model.bg_mix == 2;
        const int top = y - font.height + 1;
        if (font.type == 3 && (model.bg_mix != 5 || cmp))
            for (int py = top; py <= y; ++py)
                for (int px = x; px < x + font.width * int(codes.size()); ++px)
                    if (px >= model.scissor_left && px <= model.scissor_right && py >= model.scissor_top &&
                        py <= model.scissor_bottom)
                        paint(px, py, model.bg_colour, model.bg_mix, true);
        int left = x;
        for (uint8_t code : codes) {
            const int i = code < font.first || code > font.last ? 0 : code - font.first;
            const bool inside = left >= model.scissor_left && top >= model.scissor_top &&
                                left + font.width - 1 <= model.scissor_right && y <= model.scissor_bottom;
            if (inside && font.type == 3) {
                static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
                int px = left, py = y;
                for (uint8_t command : font.planes[0][size_t(i)]) {
                    if (!command) break;
                    for (int n = command & 15; n; --n) {
                        if (command & 0x10) paint(px, py, model.fg_colour, fg_plain && !cmp ? 2 : model.fg_mix, true);
                        px += dx[command >> 5];
                        py += dy[command >> 5];
                    }
                }
            } else if (inside) {
                for (int r = 0; r < font.height; ++r)
                    for (int k = 0; k < font.width; ++k) {
                        const int px = left + k, py = top + r;
                        if (font.flags & multi_plane) {
                            const int v = font.bit(0, i, r, k) + 2 * font.bit(1, i, r, k) + 4 * font.bit(2, i, r, k);
                            const uint8_t colour = v == 0 ? model.bg_colour : default_flag ? model.fg_colour : xlate[size_t(v)];
                            if (plain) paint(px, py, colour, 2, false);
                            else paint(px, py, colour, v ? model.fg_mix : model.bg_mix, true);
                        } else if (plain) {
                            paint(px, py, font.bit(0, i, r, k) ? model.fg_colour : model.bg_colour, 2, false);
                        } else if (fg_plain && model.bg_mix == 5) {
                            if (font.bit(0, i, r, k)) paint(px, py, model.fg_colour, 2, false);   // transparent
                        } else if (font.bit(0, i, r, k)) {
                            paint(px, py, model.fg_colour, model.fg_mix, true);
                        } else {
                            paint(px, py, model.bg_colour, model.bg_mix, true);
                        }
                    }
            }
            left += font.width;
        }
    }
};

// Stroke characters for the bank ends: the stroke font's, then a move of 15 steps up
// followed by three pixels to the right, and the same move down.
TestFont bank_stroke_font() {
    TestFont f = stroke_font();
    f.planes[0][0] = {0x4F, 0x13, 0x00};
    f.planes[0][1] = {0xCF, 0x13, 0x00};
    return f;
}

struct Kind {
    const char* name;
    TestFont font;
    uint8_t fg_ai, bg_ai, cmp_colour, cmp_function;
};

// Every kind of glyph and method of drawing it, each string placed across the ends of
// the banks: a cell straddling the window's last byte inside row 102 at the pitch of
// 640 (x = 256), cells whose rows lie in two banks, and at the pitch of 1024 cells
// across rows 63 and 64; even and odd columns.
TEST_P(Text256, EveryKindOfGlyphAcrossTheBankEnds) {
    const Kind kinds[] = {
        {"opaque 8x14", bitmap_font(8, 14), 2, 2, 0, 4},
        {"opaque 12x12", bitmap_font(12, 12), 2, 2, 0, 4},
        {"opaque 3x5", bitmap_font(3, 5), 2, 2, 0, 4},
        {"transparent 8x14", bitmap_font(8, 14), 2, 5, 0, 4},
        {"transparent 17x9 under a comparison", bitmap_font(17, 9), 2, 5, 0x80, 3},
        {"exclusive-or over add 8x14", bitmap_font(8, 14), 4, 8, 0, 4},
        {"overpaint under a comparison 12x12", bitmap_font(12, 12), 2, 2, 0x60, 1},
        {"multi-plane 12x12", bitmap_font(12, 12, 3), 2, 2, 0, 4},
        {"multi-plane, average over subtract, comparison", bitmap_font(8, 14, 3), 11, 9, 0x40, 5},
        {"strokes", bank_stroke_font(), 2, 5, 0, 4},
        {"strokes under maximum and a comparison", bank_stroke_font(), 6, 5, 0x90, 7},
    };
    const bool wide = format().width == 1024;
    const std::vector<std::pair<int, int>> places =
        wide ? std::vector<std::pair<int, int>>{{100, 70}, {1011, 66}, {503, 130}}
             : std::vector<std::pair<int, int>>{{250, 109}, {251, 110}, {100, 109}, {507, 210}, {300, 110}};
    hscol(0xD4);
    hsbcol(0x2B);
    hxlate({0x00, 0x91, 0x22, 0xB3, 0x44, 0xD5, 0x66, 0xF7});
    for (const Kind& k : kinds) {
        select(k.font);
        hsmx(k.fg_ai, k.bg_ai);
        hscmp(k.cmp_colour, k.cmp_function);
        for (const auto& [x, y] : places) {
            hchst(x, y, {0x41, 0x42, 0x43});
            std::ostringstream what;
            what << k.name << " at (" << x << ", " << y << ")";
            if (!check_case(what.str())) return;
        }
    }
}

// The mixes act on text as on rectangles; exclusive-or with a transparent background
// twice gives the screen back; comparison 2 (equal) with colour 0 draws over the
// pixels of other colours only.
TEST_P(Text256, MixesAndTheComparisonPerPixel) {
    hscol(0x9C);
    hsbcol(0x35);
    const struct {
        uint8_t fg_ai, bg_ai;
    } mixes[] = {{8, 9}, {9, 8}, {6, 7}, {7, 6}, {11, 11}, {10, 2}, {2, 4}};
    for (const TestFont& f : {bitmap_font(8, 14), bitmap_font(12, 12), bitmap_font(12, 12, 3)}) {
        select(f);
        int y = 30;
        for (const auto& m : mixes) {
            hsmx(m.fg_ai, m.bg_ai);
            hchst(3 + y, y, {0x41, 0x42, 0x43, 0x44});
            std::ostringstream what;
            what << f.width << "x" << f.height << (f.flags & multi_plane ? " multi-plane" : "") << ", AI mixes "
                 << int(m.fg_ai) << ", " << int(m.bg_ai);
            if (!check_case(what.str())) return;
            y += 16;
        }
    }
    select(bitmap_font(8, 14));
    hsmx(4, 5);
    const Image before = screen();
    for (int x : {8, 101}) {
        hchst(x, 100, {0x41, 0x43, 0x45});
        hchst(x, 100, {0x41, 0x43, 0x45});
    }
    EXPECT_EQ(image_differences(before, screen()), "") << "exclusive-or drawn twice";
    // Colour 0 under half of the strings, then comparison 2 with colour 0.
    hsmx(2, 2);
    hscol(0);
    hrect(40, 300, 20, 14);
    hrect(200, 300, 20, 14);
    hscol(0x9C);
    hscmp(0, 2);
    for (uint8_t fg_ai : {uint8_t(2), uint8_t(4)}) {
        hsmx(fg_ai, 2);
        hchst(fg_ai == 2 ? 40 : 200, 313, {0x41, 0x42, 0x43, 0x44});
        if (!check_case("comparison 2 with colour 0, AI mix " + std::to_string(fg_ai))) return;
    }
}

TEST_P(Text256, MultiPlaneCellsAndTheDefaultColourFlag) {
    hscol(0x6D);
    hsbcol(0x12);
    hxlate({0x00, 0x91, 0x22, 0xB3, 0x44, 0xD5, 0x66, 0xF7});
    select(bitmap_font(12, 12, 3));
    hchst(7, 30, {0x41, 0x42, 0x43});
    if (!check_case("the translation table (entry 0 unused)")) return;
    default_colour();
    hchst(7, 50, {0x41, 0x42, 0x43});
    if (!check_case("default-colour flag: foreground over background")) return;
    hsmx(4, 8);
    hchst(7, 70, {0x41, 0x42, 0x43});
    if (!check_case("default-colour flag, mixed: value 0 in the background under its mix")) return;
}

TEST_P(Text256, CellsAndStrokesPastTheScreenAreCutPixelByPixel) {
    hscol(0x5A);
    hsbcol(0xA5);
    write_scissor(-2000, 2000, 2000, -2000);
    select(bitmap_font(40, 37));
    const int w = format().width, h = format().height;
    for (const auto& [fg_ai, bg_ai] : std::vector<std::pair<uint8_t, uint8_t>>{{2, 2}, {2, 5}, {4, 8}})
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{w - 20, 100}, {-19, 200}, {300, 10}, {-30, -10},
                                                                   {w - 10, h - 10}}) {
            hsmx(fg_ai, bg_ai);
            hchst(x, y, {0x41});
            if (!check_case("cell at (" + std::to_string(x) + ", " + std::to_string(y) + "), AI mixes " +
                            std::to_string(fg_ai) + ", " + std::to_string(bg_ai)))
                return;
        }
    // The 8-pixel cells of the assembly entries, cut at every edge (the top cut keeps
    // whole rows of 8 from the nibble table).
    select(bitmap_font(8, 14));
    for (const auto& [fg_ai, bg_ai] : std::vector<std::pair<uint8_t, uint8_t>>{{2, 2}, {2, 5}})
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{w - 4, 100}, {-3, 120}, {200, 5}, {301, h + 6}}) {
            hsmx(fg_ai, bg_ai);
            hchst(x, y, {0x41, 0x42});
            if (!check_case("8-pixel cells at (" + std::to_string(x) + ", " + std::to_string(y) + "), AI mixes " +
                            std::to_string(fg_ai) + ", " + std::to_string(bg_ai)))
                return;
        }
    hsmx(2, 5);
    select(stroke_font());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{w - 20, 100}, {-25, 50}, {300, 3}, {100, h + 5}})
        hchst(x, y, {0x45, 0x44, 0x45});
    EXPECT_TRUE(expect_screen("strokes leaving their cells and the screen"));
}

// A fixed-width opaque string goes to the back end as one run of the cells wholly
// inside the scissor: the run's ends at each scissor edge, whole rows of 80 codes
// (codes outside the set among them) over the bank ends, and the colours changed
// between runs and by cells of another pair drawn one by one in between.
TEST_P(Text256, RunsOfOpaqueCells) {
    const int w = format().width, h = format().height;
    // Rows 95 to 108 hold the bank end of row 102 at the pitch of 640, rows 57 to 70
    // those of rows 63 and 64 at the pitch of 1024.
    const int bank_y = w == 640 ? 108 : 70;
    const struct {
        const char* name;
        int16_t left, right, top, bottom;
        int x, y;
        uint8_t fg, bg;
    } cases[] = {
        {"the run's ends on the scissor's edges", 100, 299, 20, 80, 100, 60, 0x9C, 0x35},
        {"the run's ends a pixel inside the edges", 101, 298, 20, 80, 100, 80, 0x35, 0x9C},
        {"the first and last cells a pixel past the top and bottom", 0, 639, 47, 59, 100, 60, 0x11, 0xEE},
        {"a scissor narrower than a cell", 203, 209, 0, 400, 200, 100, 0x11, 0xEE},
        {"rows over the bank ends, even columns", 0, int16_t(w - 1), 0, int16_t(h - 1), 0, bank_y, 0x77, 0x08},
        {"rows over the bank ends, odd columns", 0, int16_t(w - 1), 0, int16_t(h - 1), 3, bank_y + 1, 0x9C, 0x35},
        {"rows over the bank ends, columns 2 modulo 4", 0, int16_t(w - 1), 0, int16_t(h - 1), 2, bank_y - 2, 0x9C, 0x35},
    };
    select(bitmap_font(8, 14));
    std::vector<uint8_t> codes(80);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(0x40 + i % 7);
    for (const auto& c : cases) {
        write_scissor(c.left, c.right, c.bottom, c.top);
        hscol(c.fg);
        hsbcol(c.bg);
        hchst(c.x, c.y, codes);
        if (!check_case(c.name)) return;
    }
    // Cells of another pair one by one (a proportional set of the same cells), then
    // runs in the pair before them, in new pairs, short and long, and the same pair
    // twice in a row.
    TestFont spaced = bitmap_font(8, 14);
    spaced.flags = proportional;
    spaced.spacing.assign(size_t(spaced.count()), {0, 0});
    write_scissor(0, int16_t(w - 1), int16_t(h - 1), 0);
    const TestFont fixed = bitmap_font(8, 14);
    const struct {
        const TestFont& font;
        uint8_t fg, bg;
        size_t count;
    } runs[] = {{spaced, 0x01, 0xFE, 80}, {fixed, 0x9C, 0x35, 80}, {fixed, 0x42, 0x24, 80}, {fixed, 0x13, 0x31, 9},
                {fixed, 0x13, 0x31, 9},   {fixed, 0x42, 0x24, 9},  {spaced, 0x13, 0x31, 9},  {fixed, 0x42, 0x24, 9}};
    int y = 180;
    for (const auto& r : runs) {
        select(r.font);
        hscol(r.fg);
        hsbcol(r.bg);
        hchst(5, y, std::vector<uint8_t>(codes.begin(), codes.begin() + std::ptrdiff_t(r.count)));
        if (!check_case("colours changed, row at y = " + std::to_string(y))) return;
        y += 20;
    }
}

INSTANTIATE_TEST_SUITE_P(Packed256, Text256,
                         testing::Values(MaskedSetup{board_512kb, 0xFF}, MaskedSetup{board_512kb, 0x3C},
                                         MaskedSetup{board_1mb_640, 0xFF}, MaskedSetup{board_1mb_1024, 0xFF},
                                         MaskedSetup{board_1mb_1024, 0xA5}),
                         MaskedSetupName());

}  // namespace

// Rectangles and area spans in PELVO256 against the reference model, on the 512 KB
// board and on the 1 MB board in both of its geometries: every mix code and every
// comparison function on rows of every destination value, and each fill technique
// (direct stores, exclusive-or, the mix routines, the tables of results of solid fills
// and of patterns, patterns with equal and with different mixes, colour patterns)
// across the bank boundaries inside and between rows, at odd and even columns, under a
// full and a partial plane mask; the fills also on a VESA board with one window and on
// the family's boards without separate read and write banks.  The fixture checks the
// register rest state after every call and that nothing changed outside the visible
// screen.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board_variants.h"
#include "draw256_fixture.h"

namespace {

class Draw256Setups : public Draw256, public testing::WithParamInterface<BoardSetup> {
protected:
    void SetUp() override { start(GetParam()); }
};

// Every code 0 to 63 (taken modulo 32) against the table of the mixes, from an odd
// column so that the rows start and end with a single byte, with two source colours:
// one row goes through the mix's routines, two rows (enough pixels to pay for it)
// through the table of results the routines build.
TEST_P(Draw256Setups, EveryMixCodeOnEveryDestinationValue) {
    hsmx(4, 2);   // a mix other than overpaint: HRECT takes the mixed fill
    for (int code = 0; code < 64; ++code)
        for (uint8_t source : {uint8_t(0x5A), uint8_t(0xE7)}) {
            const int y = 3 + code * 7 + (source == 0xE7) * 3, rows = source == 0xE7 ? 2 : 1;
            for (int r = 0; r < rows; ++r) every_value_row(3, y + r);
            write_fg_mix(uint8_t(code));
            hscol(source);
            hrect(3, int16_t(y), 256, int16_t(rows));
            std::ostringstream what;
            what << "mix code " << code << ", source " << std::hex << int(source) << "h";
            if (!check_case(what.str())) return;
        }
}

// Every comparison function (taken modulo 8) with comparison colours at both ends and
// in the middle, under a mix of its own loop and under overpaint.
TEST_P(Draw256Setups, EveryComparisonFunctionOnEveryDestinationValue) {
    int y = 2;
    for (uint8_t ai_mix : {uint8_t(2), uint8_t(8)})
        for (int function = 0; function < 16; ++function)
            for (uint8_t colour : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
                every_value_row(4, y);
                hsmx(ai_mix, 2);
                hscmp(colour, uint8_t(function));
                hscol(0x31);
                hrect(4, int16_t(y), 256, 1);
                std::ostringstream what;
                what << "AI mix " << int(ai_mix) << ", comparison " << function << " with " << std::hex << int(colour)
                     << "h";
                if (!check_case(what.str())) return;
                y += 2;
            }
}

INSTANTIATE_TEST_SUITE_P(Packed256, Draw256Setups, testing::Values(board_512kb, board_1mb_640, board_1mb_1024),
                         [](const auto& info) { return std::string(info.param.name); });

// The attributes of one fill technique.
struct Fill {
    const char* name;
    uint8_t fg_mix, bg_mix, cmp_colour, cmp_function;   // AI mixes
    bool pattern;
};
const Fill fills[] = {
    {"overpaint", 2, 2, 0, 4, false},
    {"exclusive-or", 4, 2, 0, 4, false},
    {"add where equal", 8, 2, 0x2A, 6, false},
    {"average", 11, 2, 0, 4, false},
    {"overpaint under comparison", 2, 2, 0x80, 3, false},
    {"pattern overpaint", 2, 2, 0, 4, true},
    {"pattern exclusive-or, transparent", 4, 5, 0, 4, true},
    {"pattern exclusive-or both", 4, 4, 0, 4, true},
    {"pattern subtracts under comparison", 9, 10, 0x60, 1, true},
    {"pattern leave-alone, overpaint", 5, 2, 0, 4, true},
};

// Rectangles across the bank ends of each geometry: inside row 102 (at x = 256) and
// row 204 (x = 512) with a pitch of 640, between rows 63 and 64 with 1024; a run that
// ends at the window's last byte, one that starts on it, whole rows, the screen's last
// pixels.
struct Case {
    int x, y, w, h;
};
const Case cases_640[] = {{250, 101, 12, 3}, {0, 100, 640, 5}, {1, 102, 255, 1}, {255, 102, 2, 2},
                          {256, 102, 3, 2},  {3, 204, 637, 1}, {500, 203, 31, 4}, {7, 10, 1, 9},
                          {600, 470, 40, 10}};
const Case cases_1024[] = {{5, 63, 30, 2}, {0, 127, 1024, 2}, {1021, 191, 3, 3}, {6, 300, 1, 5},
                           {1000, 760, 24, 8}, {513, 510, 77, 7}};

// A setup, and whether the board's capability of separate read and write banks is
// cleared after the open, as a board without them has it.
struct FillSetup {
    MaskedSetup masked;
    bool one_bank = false;
};
inline void PrintTo(const FillSetup& s, std::ostream* os) {
    PrintTo(s.masked, os);
    if (s.one_bank) *os << " one bank";
}
struct FillSetupName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return MaskedSetupName()(testing::TestParamInfo<MaskedSetup>(info.param.masked, info.index)) +
               (info.param.one_bank ? "OneBank" : "");
    }
};

class Fills : public Draw256, public testing::WithParamInterface<FillSetup> {
protected:
    void SetUp() override {
        start(GetParam().masked.setup);
        if (GetParam().one_bank) set_global8("display_vars", 0, 2);   // board_caps
        hsbp(GetParam().masked.plane_mask);
        hspatto(2, -1);
    }
    // HBAR, one figure put into the area buffer as the polylines record it, HEAR.
    void fill_area(const std::vector<std::pair<int, int>>& vertices) {
        call_ai(ai_fn::HBAR, words({0}));
        set_global16("area_figures", uint16_t(vertices.size()), 2);
        for (size_t k = 0; k < vertices.size(); ++k) {
            set_global16("area_vertices", uint16_t(vertices[k].first), uint16_t((2 + k) * 16));
            set_global16("area_vertices", uint16_t(vertices[k].second), uint16_t((2 + k) * 16 + 2));
        }
        set_global16("area_vertex_count", uint16_t(2 + vertices.size()));
        set_global16("area_figure", 1);
        call_ai(ai_fn::HEAR, {1, 0, 0});
        expect_rest_state("HEAR");
    }
};

TEST_P(Fills, EveryTechniqueAcrossTheBankEnds) {
    const FillPattern pattern{5, 3, 0, {0xB3, 0x70}};   // rows 10110 01101 11000
    hsbcol(0x96);
    uint8_t colour = 0x17;
    for (const Fill& f : fills) {
        hsmx(f.fg_mix, f.bg_mix);
        hscmp(f.cmp_colour, f.cmp_function);
        if (f.pattern) hspatt(pattern);
        const bool wide = format().width == 1024;
        const Case* begin = wide ? std::begin(cases_1024) : std::begin(cases_640);
        const Case* end = wide ? std::end(cases_1024) : std::end(cases_640);
        for (const Case* c = begin; c != end; ++c) {
            hscol(colour);
            colour = uint8_t(colour * 5 + 0x3B);
            hrect(int16_t(c->x), int16_t(c->y), int16_t(c->w), int16_t(c->h));
            std::ostringstream what;
            what << f.name << ", rectangle (" << c->x << ", " << c->y << ", " << c->w << ", " << c->h << ")";
            if (!check_case(what.str())) return;
        }
    }
}

// Neighbouring rectangles continue one tiling, whatever the mixes: the pattern is
// anchored to the screen and displaced by the origin.
TEST_P(Fills, PatternsTileAcrossNeighbours) {
    const FillPattern pattern{33, 2, 0, {0x9D, 0x2F, 0x61, 0xE8, 0x35, 0xB0, 0x4C, 0x7A, 0xD2}};
    hspatt(pattern);
    hscol(0xC1);
    hsbcol(0x3E);
    int y = 2;
    for (uint8_t bg_mix : {uint8_t(2), uint8_t(5), uint8_t(11)}) {
        hsmx(2, bg_mix);
        for (int x : {0, 3, 36, 37, 170}) {
            hrect(int16_t(x), int16_t(y), x == 170 ? 400 : 33, 5);
            std::ostringstream what;
            what << "background mix " << int(bg_mix) << ", x " << x;
            if (!check_case(what.str())) return;
        }
        y += 9;
    }
}

// Areas with the colour pattern: a 1 bit takes its cell's colour under the foreground
// mix, a 0 bit the background colour under the background mix, unless the comparison
// holds.  The figures are rectangles (every pixel of their edges filled) across a bank
// end, put into the area buffer as the polylines record them.
TEST_P(Fills, ColourPatternAreasTakeEachCellsColour) {
    const FillPattern pattern{3, 2, 0x80, {0xB4}};   // cells 101 101 with their colours
    hspatt(pattern);
    hsbcol(0x96);
    const bool wide = format().width == 1024;
    const int x0 = wide ? 900 : 200, x1 = wide ? 1010 : 300, y_step = 12;
    const struct {
        uint8_t fg_mix, bg_mix, cmp_colour, cmp_function;
    } cases[] = {{2, 2, 0, 4}, {8, 5, 0, 4}, {4, 11, 0, 4}, {2, 9, 0x80, 7}};
    int y0 = wide ? 60 : 98;
    for (const auto& c : cases) {
        hsmx(c.fg_mix, c.bg_mix);
        hscmp(c.cmp_colour, c.cmp_function);
        const int y1 = y0 + 8;
        fill_area({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int col = (x + 2) % 3, row = ((y - 1) % 2 + 2) % 2;   // origin (2, -1)
                const bool on = pattern.cell(col, row);
                // The fixture's colour array holds i % 15 + 1 at cell i.
                const uint8_t source = on ? uint8_t((row * 3 + col) % 15 + 1) : model.bg_colour;
                uint8_t& pixel = model.screen.at(x, y);
                if (comparison_holds(c.cmp_function, pixel, c.cmp_colour)) continue;
                const uint8_t result = mix_256(internal_mix(on ? c.fg_mix : c.bg_mix), pixel, source);
                pixel = uint8_t((pixel & ~plane_mask) | (result & plane_mask));
            }
        std::ostringstream what;
        what << "colour pattern, mixes " << int(c.fg_mix) << " and " << int(c.bg_mix);
        if (!check_case(what.str())) return;
        y0 += y_step;
    }
}

// Solid and mixed area spans: a right triangle whose long edge has a slope of 1 gives a
// span one pixel longer on each row (spans, not one rectangle), across a bank end.
// Its first and last rows, a vertex and a horizontal edge, follow the rules of the
// shared area fill that its own tests pin down; the model takes them as drawn.
TEST_P(Fills, SolidAndMixedAreaSpans) {
    const bool wide = format().width == 1024;
    const int x0 = wide ? 700 : 230, height = 24;
    const struct {
        uint8_t fg_mix, cmp_colour, cmp_function;
    } cases[] = {{2, 0, 4}, {4, 0, 4}, {8, 0, 4}, {10, 0x40, 5}};
    int y0 = wide ? 50 : 90;
    uint8_t colour = 0x6D;
    for (const auto& c : cases) {
        hsmx(c.fg_mix, 2);
        hscmp(c.cmp_colour, c.cmp_function);
        hscol(colour);
        const int y1 = y0 + height;
        fill_area({{x0, y0}, {x0 + height, y1}, {x0, y1}});
        for (int y = y0 + 1; y < y1; ++y)
            for (int x = x0; x <= x0 + (y - y0); ++x) {
                uint8_t& pixel = model.screen.at(x, y);
                if (comparison_holds(c.cmp_function, pixel, c.cmp_colour)) continue;
                const uint8_t result = mix_256(internal_mix(c.fg_mix), pixel, colour);
                pixel = uint8_t((pixel & ~plane_mask) | (result & plane_mask));
            }
        const Image drawn = screen();
        for (int y : {y0, y1})
            for (int x = x0 - 2; x <= x0 + height + 2; ++x) model.screen.at(x, y) = drawn.at(x, y);
        std::ostringstream what;
        what << "area spans, mix " << int(c.fg_mix) << ", comparison " << int(c.cmp_function);
        if (!check_case(what.str())) return;
        y0 += height + 3;
        colour = uint8_t(colour + 0x35);
    }
}

// Patterned area spans: parallelograms whose edges move one pixel a row, wide (across
// the bank end inside row 102 with a pitch of 640, between rows 63 and 64 with 1024)
// and narrow, under patterns of every width the span loop takes, heights it takes and
// one it does not, and under mixes it does not take.  As above, the first and last
// rows follow the shared fill's own rules and the model takes them as drawn.
TEST_P(Fills, PatternedAreaSpans) {
    const bool wide = format().width == 1024;
    const FillPattern patterns[] = {
        {8, 8, 0, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        {4, 2, 0, {0x6C}},
        {2, 4, 0, {0x9C}},
        {1, 2, 0, {0x80}},
        {8, 16, 0, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
        {8, 3, 0, {0xB3, 0x70, 0x0F}},
    };
    const struct {
        int x, y, w;
    } figures[] = {{wide ? 500 : 180, wide ? 55 : 95, wide ? 120 : 90}, {wide ? 900 : 500, 20, 9}};
    constexpr int rows = 16;
    const struct {
        uint8_t fg_mix, bg_mix;
    } mixes[] = {{2, 2}, {4, 2}};
    hsbcol(0x96);
    hscol(0x17);
    int shift = 0;
    for (const auto& m : mixes)
        for (const FillPattern& p : patterns) {
            hsmx(m.fg_mix, m.bg_mix);
            hspatt(p);
            for (const auto& f : figures) {
                const int y0 = f.y + shift, y1 = y0 + rows;
                fill_area({{f.x, y0}, {f.x + f.w, y0}, {f.x + f.w + rows, y1}, {f.x + rows, y1}});
                for (int y = y0 + 1; y < y1; ++y)
                    for (int x = f.x + (y - y0); x <= f.x + f.w + (y - y0); ++x) {
                        const int c = (x + 2) % p.width, r = ((y - 1) % p.height + p.height) % p.height;
                        const bool on = p.cell(c, r);
                        uint8_t& pixel = model.screen.at(x, y);
                        const uint8_t result =
                            mix_256(internal_mix(on ? m.fg_mix : m.bg_mix), pixel, on ? uint8_t(0x17) : uint8_t(0x96));
                        pixel = uint8_t((pixel & ~plane_mask) | (result & plane_mask));
                    }
                const Image drawn = screen();
                for (int y : {y0, y1})
                    for (int x = f.x - 2; x <= f.x + f.w + rows + 2; ++x) model.screen.at(x, y) = drawn.at(x, y);
            }
            std::ostringstream what;
            what << p.width << " x " << p.height << " pattern, mixes " << int(m.fg_mix) << ", " << int(m.bg_mix);
            if (!check_case(what.str())) return;
            shift = (shift + 3) % 9;
        }
}

// Comparisons that leave every value alone but one (not equal to C; greater than 0;
// less than FFh): over a screen where that value lies in pairs, alone in either byte of
// a word and not at all, the rectangles across the bank ends, under mixes that add,
// average and exclusive-or.  A first large fill builds the table of results that the
// smaller ones then share.
TEST_P(Fills, OnlyOneValueChangesUnderTheComparison) {
    const bool wide = format().width == 1024;
    const Case* begin = wide ? std::begin(cases_1024) : std::begin(cases_640);
    const Case* end = wide ? std::end(cases_1024) : std::end(cases_640);
    const struct {
        uint8_t fg_mix, cmp_colour, cmp_function, changing;
    } cases[] = {{8, 0x2A, 6, 0x2A}, {11, 0x00, 1, 0x00}, {4, 0xFF, 3, 0xFF}};
    for (const auto& c : cases) {
        Image image = screen();
        for (int y = 0; y < format().height; ++y)
            for (int x = 0; x < format().width; ++x)
                image.at(x, y) = (x * 7 + y * 3) % 5 < 2 ? c.changing : uint8_t(x + y * 5 + 1 == c.changing ? 0x55 : x + y * 5 + 1);
        set_screen(image);
        model.screen = image;
        hsmx(c.fg_mix, 2);
        hscmp(c.cmp_colour, c.cmp_function);
        hscol(0x3D);
        hrect(40, 400, 100, 20);
        for (const Case* r = begin; r != end; ++r) hrect(int16_t(r->x), int16_t(r->y), int16_t(r->w), int16_t(r->h));
        std::ostringstream what;
        what << "mix " << int(c.fg_mix) << ", comparison " << int(c.cmp_function) << " with " << std::hex
             << int(c.cmp_colour) << "h";
        if (!check_case(what.str())) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Packed256, Fills,
                         testing::Values(FillSetup{{board_512kb, 0xFF}}, FillSetup{{board_512kb, 0x3C}},
                                         FillSetup{{board_1mb_640, 0xFF}}, FillSetup{{board_1mb_1024, 0xFF}},
                                         FillSetup{{board_1mb_1024, 0xA5}}),
                         FillSetupName());
// pcsim's VESA board with one window for reading and writing.
INSTANTIATE_TEST_SUITE_P(OneWindow, Fills,
                         testing::Values(FillSetup{{{"VesaOneWindow1024", vesa_dosbox.board, 0}, 0xFF}},
                                         FillSetup{{{"VesaOneWindow640", vesa_dosbox.board, 1}, 0x3C}}),
                         FillSetupName());
// The family's boards without separate read and write banks.
INSTANTIATE_TEST_SUITE_P(OneBank, Fills,
                         testing::Values(FillSetup{{board_512kb, 0xFF}, true}, FillSetup{{board_1mb_640, 0x3C}, true},
                                         FillSetup{{board_1mb_1024, 0xFF}, true}),
                         FillSetupName());

}  // namespace

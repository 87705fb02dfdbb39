// The pixels of PELVO-16's lines: Bresenham stepping in every octant with its tie-break,
// the last pixel, horizontal and vertical runs at every alignment, bank crossings, the
// mixes the planar hardware realises, patterned lines and their pattern position, and
// lines partly or wholly off the screen, which must draw exactly their on-screen pixels.
// Expected pixels come from plain stepping of the whole line.
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board_variants.h"
#include "draw_fixture.h"
#include "line_steps.h"

namespace {

using ai::fn::HLINE, ai::fn::HCLINE, ai::fn::HSLT, ai::fn::HSGQ, ai::fn::HSLPC, ai::fn::HRLPC;

class Lines : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam());
    }
    // End-point mode 1 (last pixel drawn) or 0 (not).
    void set_last_pixel(bool last) {
        call_ai(HSGQ, words({2, uint16_t(last ? 0x0800 : 0x0000)}));
        last_ = last;
    }
    // HLINE with two points.
    void hline(Point p0, Point p1) {
        call_ai(HLINE, words({8, uint16_t(p0.x), uint16_t(p0.y), uint16_t(p1.x), uint16_t(p1.y)}));
        expect_rest_state("HLINE");
    }
    // The model's pixel under the line's mix: the planar reduction of mixes for lines.
    void put(Point p, uint8_t colour, uint8_t mix) {
        if (p.x < 0 || p.y < 0 || p.x >= format().width || p.y >= format().height) return;
        uint8_t& d = model.screen.at(p.x, p.y);
        uint8_t v = d;
        switch (mix) {
            case 5: return;
            case 16: v = 0; break;
            case 31: v = 0x0F; break;
            case 17: v = d & colour; break;
            case 1: v = d | colour; break;
            case 4: v = d ^ colour; break;
            case 26: v = d ^ 0x0F; break;
            default: v = colour;
        }
        d = uint8_t((d & ~model.plane_mask) | (v & model.plane_mask));
    }
    void model_line(Point p0, Point p1) {
        const uint8_t mix = model.cmp_function == 4 ? model.fg_mix : 2;
        if ((model.cmp_function & 7) == 0) return;
        for (Point p : stepped_line(p0, p1, last_)) put(p, model.fg_colour, mix);
    }
    void line(Point p0, Point p1, const std::string& what) {
        hline(p0, p1);
        model_line(p0, p1);
        check_case(what);
    }
    bool last_ = false;
};

std::string name(Point p0, Point p1) {
    return "(" + std::to_string(p0.x) + "," + std::to_string(p0.y) + ")-(" + std::to_string(p1.x) + "," +
           std::to_string(p1.y) + ")";
}

TEST_P(Lines, EveryOctantWithAndWithoutTheLastPixel) {
    hscol(0x0C);
    const Point centre{200, 150};
    const Point ends[] = {{260, 170}, {220, 210}, {180, 210}, {140, 170}, {140, 130}, {180, 90}, {220, 90},
                          {260, 130}, {260, 150}, {200, 210}, {140, 150}, {200, 90}, {241, 191}, {159, 109}};
    for (bool last : {false, true}) {
        set_last_pixel(last);
        for (Point end : ends) line(centre, end, name(centre, end) + (last ? " last" : ""));
    }
}

TEST_P(Lines, TiesMoveTowardsTheEndPointSoALineAndItsReverseDiffer) {
    set_last_pixel(true);
    hscol(0x0E);
    line({10, 10}, {12, 11}, "(10,10)-(12,11)");
    line({32, 11}, {30, 10}, "(32,11)-(30,10)");
    line({50, 10}, {54, 12}, "(50,10)-(54,12)");
    EXPECT_EQ(pixel(11, 11), 0x0E);   // (0,0) (1,1) (2,1)
    EXPECT_EQ(pixel(31, 10), 0x0E);   // reversed: (2,1) (1,0) (0,0)
}

TEST_P(Lines, SinglePoints) {
    hscol(0x03);
    set_last_pixel(true);
    line({5, 5}, {5, 5}, "point with its last pixel");
    set_last_pixel(false);
    line({7, 5}, {7, 5}, "point without its last pixel");
    EXPECT_EQ(pixel(5, 5), 0x03);
}

TEST_P(Lines, HorizontalAndVerticalRunsAtEveryAlignment) {
    set_last_pixel(true);
    for (int start = 0; start < 8; ++start)
        for (int length = 1; length <= 19; ++length) {
            hscol(uint8_t(1 + (start + length) % 15));
            const int y = 2 + length * 3, x = 40 * start + 1 + start;
            line({x, y}, {x + length - 1, y}, "rightward run from x mod 8 = " + std::to_string(start));
            line({x + length - 1, y + 1}, {x, y + 1}, "leftward run from x mod 8 = " + std::to_string(start));
            line({x + start, 100 + start}, {x + start, 100 + start + length}, "vertical run");
        }
}

TEST_P(Lines, MixesAsThePlanarHardwareRealisesThem) {
    set_last_pixel(true);
    hscol(0x06);
    int row = 0;
    for (uint8_t ai_mix : {1, 2, 3, 4, 9, 16, 17, 26, 31}) {
        hsmx(ai_mix, 2);
        for (int i = 0; i < 3; ++i) {
            const Point p0{5, 5 + row * 12 + i * 3}, p1{300, 8 + row * 12 + i * 2};
            line(p0, p1, "AI mix " + std::to_string(ai_mix));
        }
        ++row;
    }
    hsmx(2, 2);
    for (uint8_t function : {0, 2, 3, 12}) {
        hscmp(0x01, function);
        line({5, 300 + function * 3}, {200, 310 + function * 3}, "comparison " + std::to_string(function));
    }
}

TEST_P(Lines, ExclusiveOrTwiceRestoresTheScreenAndShortensNothing) {
    set_last_pixel(true);
    hsmx(4, 2);
    hscol(0x0B);
    const Image before = screen();
    for (int pass = 0; pass < 2; ++pass)
        for (Point end : {Point{300, 20}, Point{40, 300}, Point{299, 301}, Point{10, 10}}) hline({150, 150}, end);
    const std::string differences = image_differences(before, screen());
    EXPECT_TRUE(differences.empty()) << differences;
}

TEST_P(Lines, PlaneMaskLimitsTheChangedPlanes) {
    set_last_pixel(true);
    hsbp(0x05);
    hscol(0x0F);
    line({3, 3}, {400, 100}, "x-major under plane mask 05h");
    line({3, 3}, {100, 400}, "y-major under plane mask 05h");
    line({3, 200}, {400, 200}, "horizontal under plane mask 05h");
}

// Lines that reach off the screen draw exactly the pixels plain stepping puts on it,
// also from far away and at the ends of the coordinate range.
TEST_P(Lines, OffTheScreenOnlyTheOnScreenPixelsOfTheWholeLine) {
    set_last_pixel(true);
    const int w = format().width, h = format().height;
    const std::pair<Point, Point> cases[] = {
        {{-50, 10}, {100, 60}},       {{w - 30, 5}, {w + 40, 90}},   {{20, -40}, {80, 300}},
        {{30, h - 20}, {90, h + 70}}, {{-32768, -32768}, {32767, 32767}}, {{32767, -32768}, {-32768, 32767}},
        {{-32768, 100}, {32767, 101}}, {{5, -32768}, {6, 32767}},     {{-1, -1}, {-1, h}},
        {{w, 0}, {w + 5, h}},         {{-300, -200}, {-1, -1}},      {{w / 2, h / 2}, {w / 2 + 40000 / 2, -16000}},
        // The first on-screen pixel right after a tie (slope 1 : 2, one pixel off).
        {{-1, 0}, {7, 4}},            {{0, -1}, {4, 7}},
    };
    uint8_t colour = 1;
    for (const auto& [p0, p1] : cases) {
        hscol(colour);
        colour = uint8_t(colour % 15 + 1);
        line(p0, p1, name(p0, p1));
        line(p1, p0, name(p1, p0));
    }
}

TEST_P(Lines, RandomLinesMatchPlainStepping) {
    std::mt19937 random(GetParam() + 11);
    const int w = format().width, h = format().height;
    auto coordinate = [&](int size) {
        switch (random() % 3) {
            case 0: return int(random() % uint32_t(size));
            case 1: return int(random() % uint32_t(3 * size)) - size;
            default: return int(random() % 65536) - 32768;
        }
    };
    for (int i = 0; i < 60; ++i) {
        set_last_pixel(random() % 2);
        hscol(uint8_t(random() % 16));
        hsmx(random() % 2 ? 2 : 4, 2);
        const Point p0{coordinate(w), coordinate(h)}, p1{coordinate(w), coordinate(h)};
        if (!check_case("before " + name(p0, p1))) return;
        line(p0, p1, name(p0, p1));
    }
}

// A polyline of short segments is the union of its segments: across the bank end at
// rows 63/64 (1024 wide) or 102 (640 wide), wholly on the screen (every segment through
// the unchecked steps) and reaching off it at each screen edge, in one HLINE, one HLINE
// a segment and HCLINE after HLINE, with and without the last pixel.  Exclusive-or
// shows any pixel drawn twice or skipped.
TEST_P(Lines, PolylinesOfShortSegmentsAreTheirSegments) {
    const int w = format().width, h = format().height;
    auto around = [](Point c, int n) {
        std::vector<Point> v = {c};
        for (int k = 0; k < n; ++k) {
            const int len = 3 + k % 9;
            c = Point{c.x + (k % 4 < 2 ? len : -len) * (k % 3 ? 1 : 0) + (k % 5 == 0 ? 1 : 0),
                      c.y + (k % 4 == 1 || k % 4 == 2 ? len : -len) * (k % 2 ? 1 : 0) + (k % 7 == 0 ? -2 : 0)};
            v.push_back(c);
        }
        return v;
    };
    auto block_of = [](const std::vector<Point>& points, size_t from) {
        const uint16_t length = uint16_t(4 * (points.size() - from));
        std::vector<uint8_t> b = {uint8_t(length), uint8_t(length >> 8)};
        for (size_t i = from; i < points.size(); ++i)
            for (int v : {points[i].x, points[i].y}) b.insert(b.end(), {uint8_t(v), uint8_t(uint16_t(v) >> 8)});
        return b;
    };
    const struct {
        const char* what;
        std::vector<Point> points;
    } polylines[] = {
        {"across the bank end", around(Point{w / 2, w == 1024 ? 64 : 102}, 24)},
        {"across the left and top edges", around(Point{2, 3}, 16)},
        {"across the right and bottom edges", around(Point{w - 3, h - 2}, 16)},
    };
    hsmx(4, 2);
    uint8_t colour = 1;
    for (bool last : {false, true}) {
        set_last_pixel(last);
        for (const auto& [what, points] : polylines) {
            for (int form = 0; form < 3; ++form) {
                hscol(colour);
                colour = uint8_t(colour % 15 + 1);
                if (form == 0) {
                    call_ai(HLINE, block_of(points, 0));
                } else if (form == 1) {
                    for (size_t i = 1; i < points.size(); ++i)
                        call_ai(HLINE, block_of({points[i - 1], points[i]}, 0));
                } else {
                    call_ai(HLINE, block_of({points[0], points[1]}, 0));
                    call_ai(HCLINE, block_of(points, 2));
                }
                expect_rest_state("polyline");
                for (size_t i = 1; i < points.size(); ++i)
                    for (Point p : stepped_line(points[i - 1], points[i], last)) put(p, model.fg_colour, 4);
                if (!check_case(std::string(what) + ", form " + std::to_string(form) + (last ? ", last pixel" : "")))
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pelvo16, Lines, ::testing::Values(0, 1), ModeTestName());

// Rows 511 and 512 of the 1024-wide modes lie in different banks.  The suite runs in
// mode 0 on the family's board and on pcsim's VESA board with one window for reading
// and writing (parameter one_window).
constexpr int one_window = 100;
class LinesAcrossBanks : public Lines {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam() % one_window);
    }
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        if (GetParam() >= one_window) c.board = vesa_dosbox.board;
        return c;
    }
};
struct BankTestName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return "Mode" + std::to_string(info.param % one_window) + (info.param >= one_window ? "OneWindow" : "");
    }
};

TEST_P(LinesAcrossBanks, EveryKindCrossesTheBankBoundaryBothWays) {
    set_last_pixel(true);
    hscol(0x09);
    line({0, 500}, {0, 520}, "vertical down");
    line({3, 520}, {3, 500}, "vertical up");
    line({10, 505}, {300, 518}, "x-major down");
    line({300, 525}, {10, 506}, "x-major up");
    line({400, 490}, {420, 530}, "y-major down");
    line({440, 530}, {430, 490}, "y-major up");
    hsmx(4, 2);
    line({500, 490}, {900, 530}, "exclusive or down");
    line({900, 490}, {500, 530}, "exclusive or down leftwards");
}

// Polylines of short segments in every direction about the bank end, as a drawing's
// vectors are: segments that cross it downwards and upwards or start and end on the
// rows beside it, replacing and mixing, with and without their last pixels, each
// polyline in one HLINE.
TEST_P(LinesAcrossBanks, ShortSegmentsAboutTheBankEndInOnePolyline) {
    uint8_t colour = 0x05;
    for (uint8_t ai_mix : {2, 4})
        for (bool last : {true, false}) {
            hsmx(ai_mix, 2);
            set_last_pixel(last);
            for (Point centre : {Point{300, 512}, Point{1000, 511}})
                for (double length : {10.0, 3.0}) {
                    const std::vector<Point> points = short_vectors(centre, 40, length);
                    hscol(colour);
                    colour = uint8_t(colour % 15 + 1);
                    call_ai(HLINE, polyline_block(points));
                    expect_rest_state("HLINE");
                    for (size_t k = 0; k + 1 < points.size(); ++k) model_line(points[k], points[k + 1]);
                    if (!check_case("AI mix " + std::to_string(ai_mix) + (last ? "" : ", no last pixels") +
                                    ", segments of " + std::to_string(int(length)) + " about " + name(centre, centre)))
                        return;
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Pelvo16, LinesAcrossBanks, ::testing::Values(0, one_window), BankTestName());

// Patterned lines: the pattern entry at the position decides the foreground or the
// background pixel, the position advances by the whole line.
class PatternedLines : public Lines {
protected:
    void SetUp() override {
        Lines::SetUp();
        set_last_pixel(true);
        call_ai(HSLT, {6, 0, 2, 0, 0, 0, 0, 0});   // short dashes: 5 on, 3 off
        hscol(0x0E);
        hsbcol(0x01);
    }
    uint16_t pattern_count() { return ts16(current_task_state, 0x43); }
    // HCLINE from the current position to p.
    void hcline(Point p) {
        call_ai(HCLINE, words({4, uint16_t(p.x), uint16_t(p.y)}));
        expect_rest_state("HCLINE");
    }
    void model_patterned(Point p0, Point p1, uint16_t start, uint8_t bg_mix) {
        uint16_t position = start;
        for (Point p : stepped_line(p0, p1, true)) {
            if (position < 5) put(p, model.fg_colour, model.fg_mix);
            else if (bg_mix != 5) put(p, model.bg_colour, bg_mix);
            position = uint16_t((position + 1) % 8);
        }
    }
};

TEST_P(PatternedLines, DashesAlongTheLineAndTheirPosition) {
    hsmx(2, 2);
    const int w = format().width;
    // Among them lines that start off the screen by a count of pixels that is not a
    // whole pattern: the dash at the first visible pixel shows the skipped ones.
    const std::pair<Point, Point> cases[] = {{{5, 5}, {300, 40}},   {{300, 60}, {5, 50}},      {{20, 70}, {40, 300}},
                                             {{60, 300}, {70, 80}}, {{-40, 320}, {200, 330}}, {{-37, 340}, {200, 345}},
                                             {{100, -13}, {110, 200}}, {{w + 5, 100}, {300, 130}}};
    for (const auto& [p0, p1] : cases) {
        hline(p0, p1);
        model_patterned(p0, p1, 0, 2);
        check_case("dashes " + name(p0, p1));
        EXPECT_EQ(pattern_count(), stepped_line(p0, p1, true).size() % 8) << name(p0, p1);
    }
}

// After a line that starts off the screen, HCLINE continues the dashes from the
// position the whole line gives, HSLPC saves that position and HRLPC brings it back.
TEST_P(PatternedLines, LinesContinueFromThePositionOfALineStartingOffTheScreen) {
    hsmx(2, 2);
    const Point a{-37, 300}, b{60, 310}, c{90, 200}, d{-20, 180}, e{150, 260};
    hline(a, b);
    uint16_t position = uint16_t(stepped_line(a, b, true).size() % 8);
    model_patterned(a, b, 0, 2);
    EXPECT_EQ(pattern_count(), position);
    hcline(c);
    model_patterned(b, c, position, 2);
    position = uint16_t((position + stepped_line(b, c, true).size()) % 8);
    call_ai(HSLPC, words({0}));
    hcline(d);   // off the screen at its end
    model_patterned(c, d, position, 2);
    call_ai(HRLPC, words({0}));
    hcline(e);   // from off the screen, at the position HSLPC saved
    model_patterned(d, e, position, 2);
    EXPECT_EQ(pattern_count(), (position + stepped_line(d, e, true).size()) % 8);
    check_case("HCLINE after a line from off the screen, HSLPC and HRLPC");
}

TEST_P(PatternedLines, TheBackgroundLeftAloneStillAdvancesThePosition) {
    hsmx(2, 5);
    hline({10, 10}, {200, 30});
    model_patterned({10, 10}, {200, 30}, 0, 5);
    check_case("background left alone");
    EXPECT_EQ(pattern_count(), 191 % 8);
}

INSTANTIATE_TEST_SUITE_P(Pelvo16, PatternedLines, ::testing::Values(0, 1), ModeTestName());

}  // namespace

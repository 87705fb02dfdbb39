// Polylines in PELVO-16, by what the interface layer decides: the line operation each
// call chooses from the attributes, the last pixel of each segment (XOR polylines touch
// a shared vertex once in end-point mode 2), the dashes restarted by HLINE and HRLINE
// and carried on by HCLINE and HCRLINE, and lines three pixels wide.  Every call also
// checks the register rest state and that nothing changed outside the visible screen.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "draw_fixture.h"

namespace {

namespace fn {
using ai::fn::HLINE, ai::fn::HCLINE, ai::fn::HRLINE, ai::fn::HCRLINE, ai::fn::HSCP, ai::fn::HSLT, ai::fn::HSLW,
      ai::fn::HSGQ, ai::fn::HSLPC, ai::fn::HRLPC;
}
constexpr uint16_t pattern_count_field = 0x43;
const std::string short_dashes = "11111000";   // line type 2

struct Pixel {
    int x, y;
};

// The 1024 x 768 screen; the expected screen is the model's, changed pixel by pixel.
class Polyline : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(0);
    }
    void call(int n, const std::vector<uint8_t>& block, const std::string& name) {
        call_ai(n, block);
        expect_rest_state(name);
    }
    // Absolute points or offset pairs, the length word counting all of them.
    void points(int n, const std::vector<int16_t>& coordinates, const std::string& name) {
        std::vector<uint8_t> b = {uint8_t(2 * coordinates.size()), uint8_t((2 * coordinates.size()) >> 8)};
        for (int16_t c : coordinates) {
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(uint16_t(c) >> 8));
        }
        call(n, b, name);
    }
    void hline(const std::vector<int16_t>& xy) { points(fn::HLINE, xy, "HLINE"); }
    void hcline(const std::vector<int16_t>& xy) { points(fn::HCLINE, xy, "HCLINE"); }
    void hrline(int16_t x, int16_t y, std::initializer_list<int8_t> offsets) {
        std::vector<uint8_t> b = {uint8_t(4 + offsets.size()), 0, uint8_t(x), uint8_t(x >> 8), uint8_t(y),
                                  uint8_t(y >> 8)};
        for (int8_t o : offsets) b.push_back(uint8_t(o));
        call(fn::HRLINE, b, "HRLINE");
    }
    void hcrline(std::initializer_list<int8_t> offsets) {
        std::vector<uint8_t> b = {uint8_t(offsets.size()), 0};
        for (int8_t o : offsets) b.push_back(uint8_t(o));
        call(fn::HCRLINE, b, "HCRLINE");
    }
    void hscp(int16_t x, int16_t y) { call(fn::HSCP, words({4, uint16_t(x), uint16_t(y)}), "HSCP"); }
    void hslt(uint8_t type) { call(fn::HSLT, {6, 0, type, 0, 0, 0, 0, 0}, "HSLT"); }
    void hslw(uint8_t width) { call(fn::HSLW, {1, 0, width}, "HSLW"); }
    void hsgq(uint16_t quality) { call(fn::HSGQ, words({2, quality}), "HSGQ"); }
    uint16_t pattern_count() { return ts16(current_task_state, pattern_count_field); }
    void set_pattern_count(uint16_t v) { write(current_task_state, pattern_count_field, words({v})); }

    // The expected screen: pixels set, or combined by exclusive-or, where on the screen.
    void expect_pixels(const std::vector<Pixel>& pixels, uint8_t colour, bool exclusive_or = false) {
        for (const Pixel& p : pixels)
            if (p.x >= 0 && p.y >= 0 && p.x < format().width && p.y < format().height)
                model.screen.at(p.x, p.y) = exclusive_or ? uint8_t(model.screen.at(p.x, p.y) ^ colour) : colour;
    }
    // The pixels of a line's run from (x, y), `n` steps of (dx, dy), its first included.
    static std::vector<Pixel> run(int x, int y, int dx, int dy, int n) {
        std::vector<Pixel> v;
        for (int i = 0; i < n; ++i) v.push_back({x + i * dx, y + i * dy});
        return v;
    }
    // The pixels of `pixels` whose pattern position, counted from `position`, is on.
    static std::vector<Pixel> dashes(const std::vector<Pixel>& pixels, int position, const std::string& pattern,
                                     bool on = true) {
        std::vector<Pixel> v;
        for (size_t i = 0; i < pixels.size(); ++i)
            if ((pattern[(position + i) % pattern.size()] == '1') == on) v.push_back(pixels[i]);
        return v;
    }
};

std::vector<Pixel> operator+(std::vector<Pixel> a, const std::vector<Pixel>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One polyline, (0, 0), (10, 0), (10, 10) from a base point, in each of the four forms.
class PolylineForms : public Polyline {
public:
    void draw_hline(int16_t x, int16_t y) { hline({x, y, int16_t(x + 10), y, int16_t(x + 10), int16_t(y + 10)}); }
    void draw_hcline(int16_t x, int16_t y) {
        hscp(x, y);
        hcline({int16_t(x + 10), y, int16_t(x + 10), int16_t(y + 10)});
    }
    void draw_hcline_twice(int16_t x, int16_t y) {
        hscp(x, y);
        hcline({int16_t(x + 10), y});
        hcline({int16_t(x + 10), int16_t(y + 10)});
    }
    void draw_hrline(int16_t x, int16_t y) { hrline(x, y, {10, 0, 0, 10}); }
    void draw_hcrline(int16_t x, int16_t y) {
        hscp(x, y);
        hcrline({10, 0, 0, 10});
    }
};

// Each segment is drawn from its first point; its end point only with the last pixel.
// With XOR in end-point mode 2 (or 0) every pixel of the path changes once and the end
// point not at all; in mode 1 (or 3) the shared vertex changes twice, so it stays.
TEST_F(PolylineForms, ExclusiveOrTouchesEachSharedVertexOnceWithoutTheLastPixel) {
    using Draw = void (PolylineForms::*)(int16_t, int16_t);
    const std::pair<const char*, Draw> forms[] = {
        {"HLINE", &PolylineForms::draw_hline},
        {"HCLINE", &PolylineForms::draw_hcline},
        {"HCLINE twice", &PolylineForms::draw_hcline_twice},
        {"HRLINE", &PolylineForms::draw_hrline},
        {"HCRLINE", &PolylineForms::draw_hcrline},
    };
    hscol(0x0B);
    hsmx(4, 5);
    int row = 0;
    for (uint16_t quality : {0x1000, 0x0000, 0x0800, 0x1800}) {
        hsgq(quality);
        const bool last = quality & 0x0800;
        int column = 0;
        for (const auto& [name, draw] : forms) {
            const int16_t x = int16_t(20 + column++ * 40), y = int16_t(30 + row * 30);
            (this->*draw)(x, y);
            std::vector<Pixel> path = run(x, y, 1, 0, 10) + run(x + 10, y, 0, 1, 10);
            if (last) path = path + std::vector<Pixel>{{x + 10, y}, {x + 10, y + 10}};
            expect_pixels(path, 0x0B, true);
            std::ostringstream what;
            what << name << ", quality " << std::hex << quality << "h";
            if (!check_case(what.str())) return;
        }
        ++row;
    }
}

// The operation follows the attributes: overpaint, a mix, a comparison (function 0
// leaves every pixel alone), a pattern with the background left or overpainted, and
// an open area, which draws nothing.
TEST_F(Polyline, EachCallDrawsWithTheOperationItsAttributesAsk) {
    struct Case {
        const char* what;
        uint8_t fg_mix, bg_mix, comparison, type;
        bool area;
    };
    const Case cases[] = {
        {"overpaint", 2, 5, 4, 7, false},
        {"exclusive-or", 4, 5, 4, 7, false},
        {"a comparison that holds everywhere", 2, 5, 0, 7, false},
        {"short dashes", 2, 5, 4, 2, false},
        {"short dashes over the background", 2, 2, 4, 2, false},
        {"invisible, background left alone", 2, 5, 4, 8, false},
        {"invisible over the background", 2, 2, 4, 8, false},
        {"an open area", 2, 5, 4, 7, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        hinit(current_task_state);
        hscol(0x0D);
        hsbcol(0x03);
        hsmx(c.fg_mix, c.bg_mix);
        hscmp(0, c.comparison);
        hslt(c.type);
        if (c.area) set_global16("draw_flags", uint16_t(global16("draw_flags") | 0x0008));
        const int16_t y = int16_t(10 + 8 * row++);
        hline({100, y, 140, y});
        const std::vector<Pixel> line = run(100, y, 1, 0, 40);
        const std::string pattern = c.type == 2 ? short_dashes : c.type == 8 ? "0" : "1";
        if (!c.area && c.comparison != 0) {
            expect_pixels(dashes(line, 0, pattern), 0x0D, c.fg_mix == 4);
            if (c.bg_mix == 2) expect_pixels(dashes(line, 0, pattern, false), 0x03);
        }
        if (!check_case(c.what)) return;
    }
}

// HLINE and HRLINE start the dashes at position 0, HCLINE and HCRLINE go on from the
// position the last patterned line left; segments of one call carry them on too.
TEST_F(Polyline, DashesRestartWithHlineAndHrlineAndContinueAcrossHclineAndHcrline) {
    hscol(0x0E);
    hslt(2);
    set_pattern_count(6);
    hline({0, 20, 20, 20});
    expect_pixels(dashes(run(0, 20, 1, 0, 20), 0, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 4);
    EXPECT_TRUE(check_case("HLINE"));

    hcline({33, 20});
    expect_pixels(dashes(run(20, 20, 1, 0, 13), 4, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 1);
    EXPECT_TRUE(check_case("HCLINE after HLINE"));

    hcrline({0, 7});
    expect_pixels(dashes(run(33, 20, 0, 1, 7), 1, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 0);
    EXPECT_TRUE(check_case("HCRLINE after HCLINE"));

    set_pattern_count(3);
    hrline(0, 40, {20, 0, 0, 10});
    expect_pixels(dashes(run(0, 40, 1, 0, 20) + run(20, 40, 0, 1, 10), 0, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 6);
    EXPECT_TRUE(check_case("HRLINE of two segments"));

    hline({0, 60, 10, 60, 10, 70});
    expect_pixels(dashes(run(0, 60, 1, 0, 10) + run(10, 60, 0, 1, 10), 0, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 4);
    EXPECT_TRUE(check_case("HLINE of two segments"));

    // A repeated point is a segment of no pixels without the last one: the dashes do
    // not move on over it.
    hline({0, 80, 10, 80, 10, 80, 20, 80});
    expect_pixels(dashes(run(0, 80, 1, 0, 20), 0, short_dashes), 0x0E);
    EXPECT_EQ(pattern_count(), 4);
    EXPECT_TRUE(check_case("HLINE through a repeated point"));
}

// HSLPC saves the position, a detour moves it, HRLPC brings it back for the next HCLINE.
TEST_F(Polyline, SavedPositionContinuesTheDashesAfterADetour) {
    hscol(0x09);
    hslt(2);
    hline({0, 80, 3, 80});
    call(fn::HSLPC, words({0}), "HSLPC");
    hcline({13, 80});
    EXPECT_EQ(pattern_count(), 5);
    call(fn::HRLPC, words({0}), "HRLPC");
    EXPECT_EQ(pattern_count(), 3);
    hscp(0, 90);
    hcline({10, 90});
    expect_pixels(dashes(run(0, 80, 1, 0, 3), 0, short_dashes) + dashes(run(3, 80, 1, 0, 10), 3, short_dashes) +
                      dashes(run(0, 90, 1, 0, 10), 3, short_dashes),
                  0x09);
    EXPECT_EQ(pattern_count(), 5);
    EXPECT_TRUE(check_case("HCLINE after HRLPC"));
}

// HLINE draws width 3 as the line and its neighbours across the major axis (one row
// up and down when |dy| <= |dx|, else one column left and right); the others stay thin.
TEST_F(Polyline, WideLinesAreThreeLinesAcrossTheMajorAxisAndOnlyFromHline) {
    hslw(3);
    struct Case {
        const char* what;
        std::vector<int16_t> points;
        std::vector<Pixel> pixels;
    };
    auto rows = [](int x, int y, int dx, int dy, int n) {
        return run(x, y - 1, dx, dy, n) + run(x, y, dx, dy, n) + run(x, y + 1, dx, dy, n);
    };
    auto columns = [](int x, int y, int dx, int dy, int n) {
        return run(x - 1, y, dx, dy, n) + run(x, y, dx, dy, n) + run(x + 1, y, dx, dy, n);
    };
    const Case cases[] = {
        {"horizontal", {10, 10, 30, 10}, rows(10, 10, 1, 0, 20)},
        {"vertical", {50, 10, 50, 40}, columns(50, 10, 0, 1, 30)},
        {"diagonal", {60, 10, 80, 30}, rows(60, 10, 1, 1, 20)},
        {"vertical upwards", {100, 40, 100, 10}, columns(100, 40, 0, -1, 30)},
        {"two segments", {300, 10, 320, 10, 320, 30}, rows(300, 10, 1, 0, 20) + columns(320, 10, 0, 1, 20)},
        {"on the top row", {200, 0, 220, 0}, rows(200, 0, 1, 0, 20)},
        {"on the bottom row", {200, 767, 220, 767}, rows(200, 767, 1, 0, 20)},
        {"on the left column", {0, 100, 0, 120}, columns(0, 100, 0, 1, 20)},
        {"on the right column", {1023, 100, 1023, 120}, columns(1023, 100, 0, 1, 20)},
    };
    uint8_t colour = 1;
    for (const Case& c : cases) {
        hscol(colour);
        hline(c.points);
        expect_pixels(c.pixels, colour);
        if (!check_case(c.what)) return;
        colour = uint8_t(colour % 15 + 1);
    }

    hscol(0x0C);
    hscp(400, 10);
    hcline({420, 10});
    hrline(400, 20, {20, 0});
    hscp(400, 30);
    hcrline({20, 0});
    expect_pixels(run(400, 10, 1, 0, 20) + run(400, 20, 1, 0, 20) + run(400, 30, 1, 0, 20), 0x0C);
    EXPECT_TRUE(check_case("HCLINE, HRLINE and HCRLINE with width 3"));
}

// The three lines of a patterned wide line carry the same dashes; the next segment
// goes on from where they left the position.
TEST_F(Polyline, WideDashesAreTheSameInAllThreeLines) {
    hslw(3);
    hslt(2);
    hscol(0x06);
    hline({10, 100, 30, 100, 30, 113});
    for (int d = -1; d <= 1; ++d) {
        expect_pixels(dashes(run(10, 100 + d, 1, 0, 20), 0, short_dashes), 0x06);
        expect_pixels(dashes(run(30 + d, 100, 0, 1, 13), 4, short_dashes), 0x06);
    }
    EXPECT_EQ(pattern_count(), 1);
    EXPECT_TRUE(check_case("wide short dashes"));
}

// In an area the polylines draw nothing and record their points: the same triangle
// given by each of the four functions fills the same pixels at HEAR; an HCLINE without
// an HSCP after HBAR records into figure 0 without the current position, and the two
// points there fill nothing.
TEST_F(Polyline, EachFunctionRecordsTheSameFigureIntoAnArea) {
    using ai::fn::HBAR, ai::fn::HEAR;
    const std::pair<const char*, std::function<void()>> forms[] = {
        {"HLINE", [&] { hline({10, 10, 50, 10, 30, 40}); }},
        {"HRLINE", [&] { hrline(10, 10, {40, 0, -20, 30}); }},
        {"HSCP and HCLINE", [&] {
             hscp(10, 10);
             hcline({50, 10, 30, 40});
         }},
        {"HSCP and HCRLINE", [&] {
             hscp(10, 10);
             hcrline({40, 0, -20, 30});
         }},
    };
    hscol(0x0A);
    const Image before = screen();
    Image filled;
    for (const auto& [name, record] : forms) {
        SCOPED_TRACE(name);
        set_screen(before);
        call(HBAR, words({0}), "HBAR");
        record();
        EXPECT_EQ(image_differences(before, screen()), "") << "drawn while recording";
        call(HEAR, {1, 0, 0}, "HEAR");
        const Image after = screen();
        if (filled.pixels.empty()) {
            filled = after;
            EXPECT_NE(after, before) << "nothing filled";
            EXPECT_EQ(after.at(30, 39), 0x0A);
        }
        EXPECT_EQ(image_differences(filled, after), "");
    }

    set_screen(before);
    hscp(10, 10);
    call(HBAR, words({0}), "HBAR");
    hcline({50, 10, 30, 40});
    EXPECT_EQ(global16("area_figures"), 2);
    call(HEAR, {1, 0, 0}, "HEAR");
    EXPECT_EQ(image_differences(before, screen()), "") << "a figure of two points filled";
    model.screen = before;
    EXPECT_TRUE(check_case("areas"));
}

}  // namespace

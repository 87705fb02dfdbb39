// Patterned rectangles in PELVO-16: the pattern is anchored to the screen and displaced by
// the origin, survives clipping with the right phase, and patterns that are solid (one
// cell, all ones, no size, colour) fill like the plain rectangle.
#include <sstream>
#include <string>

#include "draw_fixture.h"

namespace {

struct NamedPattern {
    const char* name;
    FillPattern pattern;
};

// Bit maps chosen so that no row or column repeats another and rows run across bytes.
const NamedPattern phase_patterns[] = {
    {"8x8", {8, 8, 0, {0x80, 0xC1, 0xA2, 0x94, 0x88, 0x84, 0x02, 0xF0}}},
    {"5x3", {5, 3, 0, {0xB3, 0x70}}},          // rows 10110 01101 11000
    {"12x2", {12, 2, 0, {0xE4, 0x81, 0x3C}}},
    {"1x4", {1, 4, 0, {0xA0}}},
    {"16x1", {16, 1, 0, {0xF0, 0x3C}}},
    {"3x1", {3, 1, 0, {0xC0}}},
    {"33x5", {33, 5, 0, {0x9D, 0x2F, 0x61, 0xE8, 0x35, 0xB0, 0x4C, 0x7A, 0xD2, 0x0E, 0x93, 0x58,
                         0xA6, 0x1F, 0xC4, 0x6B, 0x27, 0xF1, 0x8A, 0x3E, 0x05}}},
};

class Pattern : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(1);
        hscol(0x0C);
        hsbcol(0x03);
    }
    bool draw_case(const std::string& what, int x, int y, int w, int h) {
        hrect(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
        std::ostringstream s;
        s << what << ", rectangle (" << x << ", " << y << ", " << w << ", " << h << ")";
        return check_case(s.str());
    }
};

TEST_F(Pattern, PhaseFollowsTheScreenAndTheOrigin) {
    // (-4, 3) puts the first pixel of the rectangle at x = 3 on the last pattern column.
    const int origins[][2] = {{0, 0}, {1, 0}, {0, 1}, {-3, 7}, {13, -2}, {-4, 3}};
    int band = 0;
    for (const NamedPattern& p : phase_patterns) {
        hspatt(p.pattern);
        for (const auto& o : origins) {
            hspatto(int16_t(o[0]), int16_t(o[1]));
            std::ostringstream what;
            what << p.name << " pattern, origin (" << o[0] << ", " << o[1] << ")";
            const int y = 2 + band++ * 11;
            // Unaligned, aligned, one column, and two neighbours that must tile unbroken.
            if (!draw_case(what.str(), 3, y, 30, 7) || !draw_case(what.str(), 48, y + 1, 16, 3) ||
                !draw_case(what.str(), 77, y, 1, 9) || !draw_case(what.str(), 100, y, 13, 6) ||
                !draw_case(what.str(), 113, y, 21, 6) || !draw_case(what.str(), 421, y + 1, 200, 8))
                return;
        }
    }
}

TEST_F(Pattern, OriginOneShiftsThePatternOnePixelLeft) {
    hspatt(phase_patterns[0].pattern);
    hrect(16, 20, 64, 8);
    hspatto(1, 0);
    hrect(16, 36, 64, 8);  // the same pattern rows as at 20
    for (int y = 0; y < 8; ++y)
        for (int x = 16; x < 79; ++x) ASSERT_EQ(pixel(x, 36 + y), pixel(x + 1, 20 + y)) << "x " << x << ", row " << y;
}

TEST_F(Pattern, ClippedRectanglesKeepTheScreenPhase) {
    hspatt(phase_patterns[1].pattern);
    hspatto(0, 2);
    hshs(20, 300, 260, 200);
    const int cases[][4] = {{10, 190, 40, 20}, {50, 190, 40, 100}, {290, 255, 40, 40}, {5, 150, 400, 200}};
    for (const auto& c : cases)
        if (!draw_case("scissor (20, 200) to (300, 260)", c[0], c[1], c[2], c[3])) return;
}

// Under exclusive-or a solid fill combines with the screen while a pattern replaces it,
// so each case shows which of the two HRECT chose.
TEST_F(Pattern, PatternsThatAreSolidFillLikeThePlainRectangle) {
    const NamedPattern cases[] = {
        {"1x1 with a clear bit", {1, 1, 0, {0x00}}},
        {"1x1 colour pattern", {1, 1, 0x80, {0x00}}},
        {"8x2 of ones", {8, 2, 0, {0xFF, 0xFF}}},
        {"3x2 whose scanned bytes are ones", {3, 2, 0, {0xFF, 0xFF}}},
        {"3x3 of ones with a clear scanned byte", {3, 3, 0, {0xFF, 0xFF, 0x00}}},
        {"width 0", {0, 4, 0, {0x00}}},
        {"height 0", {8, 0, 0, {0x00}}},
        {"8x2 colour pattern", {8, 2, 0x80, {0xAA, 0x55}}},
        {"colour pattern of width 0", {0, 2, 0x80, {0x00}}},
        {"8x2 monochrome", {8, 2, 0, {0xAA, 0x55}}},
        {"8x2 monochrome with the unused flag bits set", {8, 2, 0x7F, {0xAA, 0x55}}},
    };
    hsmx(4, 2);
    int row = 0;
    for (const NamedPattern& c : cases) {
        hspatt(c.pattern);
        if (!draw_case(c.name, 5, 4 + row++ * 12, 37, 9)) return;
    }
}

// The pattern flag is the driver's, the pattern record the task state's: a record that
// lost its size since HSPATT must fill solid, not divide by zero.
TEST_F(Pattern, RecordWithoutSizeBehindAMonochromeFlagFillsSolid) {
    const uint16_t first = current_task_state;
    const uint16_t second = new_task_state();
    hinit(second);
    hsync(first);
    hscol(0x0C);
    hspatt(phase_patterns[0].pattern);
    hsync(second);
    model.pattern = FillPattern{};
    model.fg_colour = 0x0F;
    model.bg_colour = 0x00;
    if (!draw_case("after HSYNC to a task state without a pattern", 3, 10, 40, 9)) return;

    hsync(first);
    hspatt(phase_patterns[0].pattern);
    // The record copies HSPATT's block from its length word on.
    constexpr uint16_t pattern_width = 0xA7 + 2, pattern_height = 0xA7 + 3;
    write(first, pattern_width, {0});
    hsync(first);
    model.pattern.width = 0;
    model.fg_colour = 0x0C;
    model.bg_colour = 0x03;
    if (!draw_case("pattern width 0 written into the task state", 3, 30, 40, 9)) return;

    write(first, pattern_width, {8});
    write(first, pattern_height, {0});
    hsync(first);
    model.pattern.width = 8;
    model.pattern.height = 0;
    draw_case("pattern height 0 written into the task state", 3, 50, 40, 9);
}

TEST_F(Pattern, PlaneMaskLimitsThePatternToItsPlanes) {
    hspatt(phase_patterns[0].pattern);
    for (uint8_t mask : {0x05, 0x0A, 0x00}) {
        hsbp(mask);
        if (!draw_case("plane mask " + std::to_string(mask), 3, 10 + mask * 20, 100, 15)) return;
    }
}

// Every fill reads the application's bit map in place; only the solidity is decided
// once, by HSPATT.
TEST_F(Pattern, FillsReadTheBitMapInPlaceEachTime) {
    FillPattern p = phase_patterns[0].pattern;
    const pcsim::FarPtr bit_map = hspatt(p);
    if (!draw_case("as set", 3, 10, 60, 9)) return;
    p.bits = {0x0F, 0x33, 0x55, 0x00, 0xFF, 0x81, 0x42, 0x24};
    write(bit_map.segment, bit_map.offset, p.bits);
    model.pattern = p;
    if (!draw_case("after the application changed its bit map", 3, 30, 60, 9)) return;
    // All ones now, but HSPATT saw a clear bit: still pattern rows, which replace under XOR.
    write(bit_map.segment, bit_map.offset, std::vector<uint8_t>(8, 0xFF));
    model.pattern.bits.assign(8, 0xFF);
    hsmx(4, 2);
    draw_case("bit map made all ones after HSPATT, exclusive-or", 3, 50, 60, 9);
}

// The pattern flag is the driver's, the record the task state's: HSYNC takes the other
// state's record and keeps the flag that the last HSPATT left.
TEST_F(Pattern, HsyncTakesTheOtherRecordAndKeepsTheFlag) {
    const uint16_t first = current_task_state;
    const uint16_t second = new_task_state();
    hinit(second);
    hscol(0x0C);
    hsbcol(0x03);
    hsync(first);
    const FillPattern first_pattern = phase_patterns[1].pattern;
    hspatt(first_pattern);
    hsync(second);
    hspatt(FillPattern{8, 2, 0, {0xFF, 0xFF}});
    hsync(first);
    model.pattern = first_pattern;
    if (!draw_case("the first record behind the solid flag of the second's HSPATT", 3, 10, 60, 9)) return;
    hsync(second);
    hspatt(phase_patterns[0].pattern);
    hsync(first);
    model.pattern = first_pattern;
    draw_case("the first record behind the monochrome flag of the second's HSPATT", 3, 30, 60, 9);
}

TEST_F(Pattern, LengthWordsAreNotExamined) {
    for (uint16_t length : {0, 2, 0xFFFF}) {
        hspatt(phase_patterns[length % 3].pattern, length);
        hrect(5, int16_t(10 + (length % 7) * 20), 50, 9, length);
        if (!check_case("HSPATT and HRECT with length words " + std::to_string(length))) return;
    }
}

}  // namespace

// Solid rectangles in PELVO-16: exact pixels at every byte alignment and width, bank
// crossings, clipping to the scissor and the screen, extreme coordinates; and every
// drawing call of both programs made while no graphics mode is in force.  Every case also checks the register rest state
// and that nothing changed outside the visible screen.
#include <algorithm>
#include <sstream>
#include <string>

#include "draw_fixture.h"
#include "test_fonts.h"
#include "pcsim/vga/vga.h"

namespace {

std::string rect_name(int x, int y, int w, int h) {
    std::ostringstream s;
    s << "rectangle (" << x << ", " << y << ", " << w << ", " << h << ")";
    return s.str();
}

// Each test opens the adapter in the AI mode of its parameter.
class Rect : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam());
    }
    // Draws the rectangle in the next colour and checks the screen.
    bool draw_case(int x, int y, int w, int h) {
        hscol(next_colour_);
        next_colour_ = uint8_t((next_colour_ + 5) & 0x0F);
        hrect(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
        return check_case(rect_name(x, y, w, h));
    }

private:
    uint8_t next_colour_ = 1;
};

TEST_P(Rect, EveryByteAlignmentAndWidth) {
    // One row of cases per height and alignment, one column per width; the columns are
    // 32 pixels apart so that each case has untouched pixels on both sides.
    int row = 0;
    for (int height : {1, 4})
        for (int align = 0; align < 8; ++align, ++row)
            for (int width = 1; width <= 17; ++width)
                if (!draw_case(16 + (width - 1) * 32 + align, 4 + row * 7, width, height)) return;
}

TEST_P(Rect, RunsOfWholeBytesOfEveryLengthFromEvenAndOddBytes) {
    // Whole-byte runs are written two bytes at a time: every run length, starting on an
    // even and on an odd byte, with and without edges, overpainted and then combined.
    for (uint8_t ai_mix : {2, 4}) {
        hsmx(ai_mix, 2);
        int row = 0;
        for (int start_byte : {2, 3})
            for (int align : {0, 5})
                for (int tail : {0, 3})
                    for (int bytes = 0; bytes <= 9; ++bytes, ++row) {
                        const int width = (align ? 8 - align : 0) + bytes * 8 + tail;
                        if (width == 0) continue;
                        if (!draw_case(start_byte * 8 + align + (row % 4) * 128, 2 + (row / 4) * 6, width, 4)) return;
                    }
    }
}

// The registers outside the rest state are free between operations: whatever another
// operation left in them, and whichever bank it left mapped, a rectangle comes out right.
TEST_P(Rect, StartsFromAnyFreeRegisterStateAndBank) {
    const FillPattern checker{8, 2, 0, {0xC3, 0x3C}};
    const int cases[][4] = {{3, 5, 30, 4}, {13, 500, 60, 30}, {40, 600, 20, 6}, {0, 0, 17, 2}};
    for (const std::string fill : {"solid", "exclusive-or", "pattern"}) {
        if (fill == "exclusive-or") hsmx(4, 2);
        if (fill == "pattern") hspatt(checker);
        for (const auto& c : cases) {
            if (format().height > 512) leave_bank_1();
            vga().set_gc(0, 0x0A);   // set/reset
            vga().set_gc(1, 0x05);   // enable set/reset
            vga().set_gc(7, 0x03);   // colour don't care
            vga().set_gc(8, 0x81);   // bit mask
            vga().out(0x3CE, 1, 0x06);  // index registers on other registers
            vga().out(0x3C4, 1, 0x04);
            const int y = std::min(c[1], format().height - c[3]);
            if (!draw_case(c[0], y, c[2], c[3])) return;
        }
    }
}

TEST_P(Rect, ClipsAtEachScreenEdge) {
    const int w = format().width, h = format().height;
    const int cases[][4] = {
        {-5, 10, 20, 5},  {w - 10, 20, 20, 5},  {30, -5, 5, 20},       {40, h - 10, 5, 20},
        {-1, 50, 1, 3},   {w, 60, 1, 3},        {50, -1, 3, 1},        {60, h, 3, 1},
        {w - 1, 70, 1, 1}, {70, h - 1, 1, 1},   {-20, -20, w + 40, h + 40},
    };
    for (const auto& c : cases)
        if (!draw_case(c[0], c[1], c[2], c[3])) return;
}

TEST_P(Rect, ClipsAtEachScissorEdge) {
    const int left = 100, right = 199, top = 50, bottom = 149;
    hshs(left, right, bottom, top);
    // A 10 x 10 rectangle slid over each edge, from touching it outside to lying inside.
    for (int x = left - 12; x <= left + 2; ++x)
        if (!draw_case(x, 90, 10, 10)) return;
    for (int x = right - 10; x <= right + 2; ++x)
        if (!draw_case(x, 60, 10, 10)) return;
    for (int y = top - 12; y <= top + 2; ++y)
        if (!draw_case(120, y, 10, 10)) return;
    for (int y = bottom - 10; y <= bottom + 2; ++y)
        if (!draw_case(160, y, 10, 10)) return;
    // Wholly outside, and over the whole scissor.
    const int cases[][4] = {{20, 60, 50, 50}, {250, 60, 50, 50}, {120, 0, 50, 40},
                            {120, 160, 50, 50}, {0, 0, 400, 300}};
    for (const auto& c : cases)
        if (!draw_case(c[0], c[1], c[2], c[3])) return;
}

TEST_P(Rect, ScissorWithLeftBeyondRightClipsEverything) {
    hshs(300, 200, 100, 10);
    if (!draw_case(0, 0, 640, 480)) return;
    hshs(10, 300, 100, 200);
    draw_case(0, 0, 640, 480);
}

TEST_P(Rect, ExtremeCoordinatesAndExtents) {
    const int cases[][4] = {
        {30000, 10, 10000, 5},   // x + w - 1 is 39999: nothing on the screen
        {-32768, 20, 32767, 5},  // ends at x = -2
        {-32000, 30, 32767, 5},  // ends at x = 766
        {0, 40, 32767, 5},
        {600, 50, 32767, 5},     // x + w - 1 beyond 32767
        {10, 30000, 5, 10000},
        {20, -32768, 5, 32767},
        {30, -32300, 5, 32767},  // ends at y = 466
        {40, 400, 5, 32767},
        {50, 60, 0, 5},          // zero and negative extents
        {60, 60, 5, 0},
        {70, 60, -5, 5},
        {80, 60, 5, -5},
        {-32768, -32768, -32768, -32768},
        {32767, 32767, 32767, 32767},
    };
    for (const auto& c : cases)
        if (!draw_case(c[0], c[1], c[2], c[3])) return;
}

INSTANTIATE_TEST_SUITE_P(Planar16, Rect, ::testing::Values(0, 1), ModeTestName());

// The 1024 x 768 screen (AI mode 0) spans two 64 KB banks: row 511 ends bank 0, row 512
// starts bank 1.
class LargeScreen : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(0);
    }
};

TEST_F(LargeScreen, EveryColumnPassOfEachFillChangesBankBetweenRows511And512) {
    const int cases[][4] = {
        {3, 505, 30, 14},   // left, middle and right pass
        {8, 511, 16, 2},    // whole bytes only
        {1020, 500, 4, 20}, // left pass only, at the right edge of the screen
        {9, 508, 5, 8},     // one byte, trimmed on both sides
        {5, 512, 7, 3},     // starts in bank 1
        {1019, 511, 5, 1},  // the last byte of bank 0
        {0, 767, 1024, 1},  // the last row
        {1, 300, 1022, 400},
    };
    FillPattern checker{8, 2, 0, {0xAA, 0x55}};
    const std::string fills[] = {"solid", "exclusive-or", "pattern"};
    for (const std::string& fill : fills) {
        if (fill == "exclusive-or") hsmx(4, 2);
        if (fill == "pattern") {
            hsmx(2, 2);
            hspatt(checker);
            hsbcol(6);
        }
        for (const auto& c : cases) {
            hscol(uint8_t((c[0] + c[1]) & 0x0F));
            hrect(int16_t(c[0]), int16_t(c[1]), int16_t(c[2]), int16_t(c[3]));
            if (!check_case(fill + " " + rect_name(c[0], c[1], c[2], c[3]))) return;
        }
    }
}

TEST_F(LargeScreen, WholeScreenFills) {
    hscol(9);
    hrect(0, 0, 1024, 768);
    if (!expect_screen("overpaint")) return;
    hsmx(4, 2);
    hscol(0x0F);
    hrect(0, 0, 1024, 768);
    expect_screen("exclusive-or");
}

// A task state made under the 1024 x 768 mode, made current again in the 640 x 480
// mode, keeps its larger scissor: rectangles must still stay on the screen.
TEST_F(LargeScreen, ScissorLargerThanTheScreenAfterAModeChange) {
    const uint16_t made_in_mode0 = current_task_state;
    hinit(new_task_state());
    hsmode(1);
    hsync(made_in_mode0);
    model.scissor_right = 1023;
    model.scissor_bottom = 767;
    fill_video_memory();
    const int cases[][4] = {
        {600, 10, 100, 5}, {10, 470, 5, 30}, {700, 20, 10, 10}, {10, 500, 10, 10},
        {639, 479, 2, 2},  {0, 0, 1024, 768},
    };
    for (const auto& c : cases) {
        hscol(uint8_t((c[0] + c[1]) & 0x0F));
        hrect(int16_t(c[0]), int16_t(c[1]), int16_t(c[2]), int16_t(c[3]));
        if (!check_case(rect_name(c[0], c[1], c[2], c[3]))) return;
    }
}

// A scissor that an application wrote into its task state may even start off the screen.
TEST_F(LargeScreen, ScissorStartingOffTheScreen) {
    write_scissor(-100, 2000, 2000, -100);
    const int cases[][4] = {{-50, -50, 100, 100}, {1000, 700, 100, 100}, {-200, 300, 150, 5}};
    for (const auto& c : cases) {
        hscol(uint8_t((c[0] + c[1]) & 0x0F));
        hrect(int16_t(c[0]), int16_t(c[1]), int16_t(c[2]), int16_t(c[3]));
        if (!check_case(rect_name(c[0], c[1], c[2], c[3]))) return;
    }
}

// While no graphics mode set by the driver is in force the drawing calls change nothing:
// not video memory and no register, and no drawing function touches a port at all.
// Every drawing function in both programs, each glyph path (8 pixels wide, other
// widths, multi-plane, strokes), the image chunks of each direction and format.
class NoGraphicsMode : public DrawFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        install(GetParam());
        plane_mask = colour_bits();
    }
    struct Call {
        const char* name;
        int function;
        std::vector<uint8_t> block;
        bool draws = true;   // false: a set-up call among the drawing ones
    };
    static std::vector<uint8_t> far(uint16_t offset, uint16_t segment) {
        return {uint8_t(offset), uint8_t(offset >> 8), uint8_t(segment), uint8_t(segment >> 8)};
    }
    static std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The set-up calls and the drawing calls, with their data in DOS memory.
    std::vector<Call> drawing_calls(std::vector<Call>& setup) {
        const uint16_t data = dos().allocate(0x400);   // 16 KB: images, cells, marker shape
        std::vector<uint8_t> bytes(0x4000);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
        write(data, 0, bytes);
        auto font_set = [&](const TestFont& f) {
            const uint16_t segment = dos().allocate(0x800);
            write(segment, 0, font_memory(f, segment));
            return segment;
        };
        const uint16_t font8 = font_set(bitmap_font(8, 14)), font12 = font_set(bitmap_font(12, 20)),
                       planes3 = font_set(bitmap_font(8, 14, 3)), strokes = font_set(stroke_font());
        const std::vector<uint8_t> codes = {'A', 'B', 'C', 'D', 'E', 'A', 'B'};
        auto hscs = [&](uint16_t segment) {
            return Call{"HSCS", ai_fn::HSCS, join(words({4}), far(0, segment)), false};
        };
        auto string_at = [&](int16_t x, int16_t y) {
            return join(words({uint16_t(4 + codes.size()), uint16_t(x), uint16_t(y)}), codes);
        };
        setup = {
            {"HSMARK", ai_fn::HSMARK, join(join(words({14}), {7, 7, 0, 0, 0, 0}), join(far(0x100, data), far(0, 0)))},
            {"ASFONT", ai_fn::ASFONT, join({6, 0, 0, 0}, far(0, font8))},
            {"ASFONT", ai_fn::ASFONT, join({6, 0, 1, 0}, far(0, strokes))},
            {"ASCUR", ai_fn::ASCUR, {3, 0, 2, 5, 0}},
        };
        std::vector<Call> calls = {
            {"HEGS", ai_fn::HEGS, words({0})},
            {"HLINE", ai_fn::HLINE, words({12, 0, 0, 300, 200, 10, 400})},
            {"HCLINE", ai_fn::HCLINE, words({4, 50, 60})},
            {"HRLINE", ai_fn::HRLINE, join(words({8, 10, 10}), {20, 5, 0xF0, 30})},
            {"HCRLINE", ai_fn::HCRLINE, join(words({4}), {15, 15, 0x80, 2})},
            {"HMRK", ai_fn::HMRK, words({8, 100, 100, 3, 5})},
            {"HCMRK", ai_fn::HCMRK, words({4, 200, 7})},
            {"HRECT", ai_fn::HRECT, words({8, 3, 5, 300, 200})},
            {"HBBC format 8", ai_fn::HBBC, words({16, 8, 100, 100, 0, 0, 0, 50, 50})},
            {"HBBC format 0", ai_fn::HBBC, words({16, 0, 100, 100, 1, 0, 0, 53, 50})},
            {"HBBW format 8", ai_fn::HBBW, words({10, 8, 64, 20, 3, 20})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0, data), words({1280})))},
            {"HBBW format 0", ai_fn::HBBW, words({10, 0, 64, 20, 3, 20})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0, data), words({160})))},
            {"HCBBW format 8", ai_fn::HCBBW, words({14, 8, 64, 20, 2, 1, 30, 10})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0, data), words({1280})))},
            {"HBBR format 8", ai_fn::HBBR, words({12, 8, 64, 20, 0, 5, 20})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0x2000, data), words({1280})))},
            {"HBBR format 0", ai_fn::HBBR, words({12, 0, 64, 20, 2, 5, 20})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0x2000, data), words({160})))},
            {"HBBR into the video window", ai_fn::HBBR, words({12, 8, 64, 20, 0, 5, 20})},
            {"HBBCHN", ai_fn::HBBCHN, join(words({6}), join(far(0, 0xA000), words({1280})))},
            {"HBAR", ai_fn::HBAR, words({0})},
            {"HLINE in the area", ai_fn::HLINE, words({12, 10, 10, 300, 40, 100, 300})},
            {"HEAR", ai_fn::HEAR, {1, 0, 0}},
            hscs(font8),
            {"HCHST 8 wide", ai_fn::HCHST, string_at(3, 30)},
            {"HCCHST 8 wide", ai_fn::HCCHST, join(words({uint16_t(codes.size())}), codes)},
            hscs(font12),
            {"HCHST 12 wide", ai_fn::HCHST, string_at(5, 60)},
            hscs(planes3),
            {"HCHST multi-plane", ai_fn::HCHST, string_at(8, 90)},
            hscs(strokes),
            {"HCHST strokes", ai_fn::HCHST, string_at(9, 120)},
            {"ABLKMFI", ai_fn::ABLKMFI, join(join({9, 0, 1, 1, 4, 2}, far(0x3000, data)), {4})},
            {"ABLKCGA", ai_fn::ABLKCGA, join(join({10, 0, 2, 3, 4, 2}, far(0x3000, data)), {4, 0x01})},
            {"AERASE", ai_fn::AERASE, {5, 0, 1, 1, 3, 2, 0x70}},
            {"ASCROLL", ai_fn::ASCROLL, {6, 0, 1, 1, 4, 2, 2, 3}},
            {"ACURSOR", ai_fn::ACURSOR, {2, 0, 3, 4}},
            {"ASCUR", ai_fn::ASCUR, {3, 0, 1, 6, 2}},
        };
        return calls;
    }
    void expect_drawing_changes_nothing(const std::string& when) {
        SCOPED_TRACE(when);
        hinit(new_task_state());
        hscol(5);
        std::vector<Call> setup;
        const std::vector<Call> calls = drawing_calls(setup);
        for (const Call& c : setup) call_ai(c.function, c.block);
        const RegisterDump registers = vga_registers(vga());
        const std::vector<uint8_t> memory = video_memory();
        // Rectangles under every kind of paint, then every other drawing function, also
        // as wide and patterned lines.
        hrect(0, 0, 200, 100);
        hsmx(4, 2);
        hrect(3, 5, 100, 600);
        hsmx(2, 2);
        hscmp(0, 2);
        hrect(10, 10, 10, 10);
        hscmp(0, 4);
        hspatt(FillPattern{8, 2, 0, {0xAA, 0x55}});
        hrect(7, 3, 300, 200);
        machine().enable_port_log(true);
        for (const char* line : {"solid", "wide", "patterned"}) {
            if (std::string(line) == "wide") call_ai(ai_fn::HSLW, {2, 0, 3});                 // width 3
            if (std::string(line) == "patterned") call_ai(ai_fn::HSLT, {6, 0, 2, 0, 0, 0, 0, 0});   // type 2
            for (const Call& c : calls) {
                machine().clear_port_log();
                call_ai(c.function, c.block);
                const auto& ports = machine().port_log();
                if (c.draws && !ports.empty())
                    ADD_FAILURE() << c.name << " (" << line << " lines): port " << std::hex << ports[0].port
                                  << (ports[0].out ? " written" : " read");
            }
        }
        machine().enable_port_log(false);
        const std::string changed = register_differences(registers, vga_registers(vga()));
        EXPECT_TRUE(changed.empty()) << "registers changed" << changed;
        EXPECT_TRUE(memory == video_memory()) << "video memory changed";
    }
};

TEST_P(NoGraphicsMode, BeforeTheFirstOpen) { expect_drawing_changes_nothing("before HOPEN"); }

TEST_P(NoGraphicsMode, AfterClose) {
    hopen(0, 0);
    hclose();
    expect_drawing_changes_nothing("after HCLOSE");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, NoGraphicsMode, ::testing::Values("PELVO-16", "PELVO256"),
                         [](const auto& info) { return std::string(info.param) == "PELVO256" ? "PELVO256" : "PELVO16"; });

}  // namespace

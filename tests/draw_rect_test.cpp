// Solid rectangles in PELVO-16: exact pixels at every byte alignment and width, bank
// crossings, clipping to the scissor and the screen, extreme coordinates, and calls made
// while no graphics mode is in force.  Every case also checks the register rest state
// and that nothing changed outside the visible screen.
#include <algorithm>
#include <sstream>
#include <string>

#include "draw_fixture.h"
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
// not video memory and no register.
class NoGraphicsMode : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        install("PELVO-16");
    }
    void expect_drawing_changes_nothing(const std::string& when) {
        hinit(new_task_state());
        hscol(5);
        const RegisterDump registers = vga_registers(vga());
        const std::vector<uint8_t> memory = video_memory();
        hrect(0, 0, 200, 100);
        hsmx(4, 2);
        hrect(3, 5, 100, 600);
        hsmx(2, 2);
        hscmp(0, 2);
        hrect(10, 10, 10, 10);
        hscmp(0, 4);
        hspatt(FillPattern{8, 2, 0, {0xAA, 0x55}});
        hrect(7, 3, 300, 200);
        hegs();
        const std::string changed = register_differences(registers, vga_registers(vga()));
        EXPECT_TRUE(changed.empty()) << when << ": registers changed" << changed;
        EXPECT_TRUE(memory == video_memory()) << when << ": video memory changed";
    }
};

TEST_F(NoGraphicsMode, BeforeTheFirstOpen) { expect_drawing_changes_nothing("before HOPEN"); }

TEST_F(NoGraphicsMode, AfterClose) {
    hopen(0, 0);
    hclose();
    expect_drawing_changes_nothing("after HCLOSE");
}

}  // namespace

// Screen copies (HBBC) in PELVO-16 against a model that reads the whole source before
// writing: overlaps in every direction, bit alignments, the bank boundary, whole-row
// moves through the latches, the plane mask, every mix the planar hardware realises,
// one colour bit in two colours, clipping and sources off the screen.  Every case also
// checks the register rest state and that nothing changed outside the visible screen.
#include <sstream>
#include <string>

#include "board_variants.h"
#include "copy_case.h"
#include "draw_fixture.h"

namespace {

using ai::fn::HBBC;

// The function and source inversion a copy applies for an internal mix in 16 colours.
enum Function { replace, and_, or_, xor_ };
Function copy_function(uint8_t mix) {
    switch (mix) {
        case 1: case 23: return or_;
        case 4: case 22: return xor_;
        case 17: return and_;
        default: return replace;
    }
}
bool copy_inverts(uint8_t mix) { return mix == 20 || mix == 24 || mix == 28 || mix == 29 || mix == 30; }

uint8_t combine(Function f, uint8_t dest, uint8_t value) {
    switch (f) {
        case and_: return dest & value;
        case or_: return dest | value;
        case xor_: return dest ^ value;
        default: return value;
    }
}

class Copy : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam());
    }

    // HBBC with format `format` (0: colour bit `bit`), and the model: the source read
    // whole from the screen before (off the screen colour 0), the destination clipped
    // to the scissor and the screen.
    void hbbc(const CopyCase& c, uint16_t format = 8, uint8_t bit = 0) {
        const Image before = model.screen;
        call_ai(HBBC, words({16, format, uint16_t(c.w), uint16_t(c.h), bit, uint16_t(c.sx), uint16_t(c.sy),
                             uint16_t(c.dx), uint16_t(c.dy)}));
        expect_rest_state(copy_name(c));
        const bool mixed = model.fg_mix != 2 || model.cmp_function != 4 || (format == 0 && bg_mix != 2);
        const Function f = mixed ? copy_function(model.fg_mix) : replace;
        const uint8_t invert = format != 0 && mixed && copy_inverts(model.fg_mix) ? 0x0F : 0x00;
        for_each_copied_pixel(c, model, before, [&](int x, int y, uint8_t source) {
            uint8_t value = uint8_t(source ^ invert);
            if (format == 0) value = (bit < 4 && (source >> bit) & 1) ? model.fg_colour : model.bg_colour;
            const uint8_t result = combine(f, before.at(x, y), value);
            model.screen.at(x, y) =
                uint8_t((before.at(x, y) & ~model.plane_mask) | (result & model.plane_mask & 0x0F));
        });
    }
    bool copy_case(const CopyCase& c, uint16_t format = 8, uint8_t bit = 0, const std::string& more = "") {
        hbbc(c, format, bit);
        return check_case(copy_name(c, more));
    }
    void set_mixes(uint8_t fg, uint8_t bg) {
        hsmx(fg, bg);
        if (const uint8_t m = internal_mix(bg)) bg_mix = m;
    }
    uint8_t bg_mix = 5;
};

TEST_P(Copy, OverlappingCopiesInEveryDirection) {
    const CopyCase cases[] = {
        {0, 0, 10, 10, 100, 50}, {0, 5, 0, 0, 100, 50},   {5, 0, 0, 0, 100, 50},  {10, 10, 0, 0, 100, 50},
        {0, 0, 0, 5, 100, 50},   {0, 0, 5, 0, 100, 50},   {20, 60, 23, 60, 10, 10}, {23, 60, 20, 60, 10, 10},
        {40, 80, 37, 83, 61, 30}, {37, 83, 40, 80, 61, 30}, {41, 90, 52, 89, 3, 20}, {52, 89, 41, 90, 3, 20},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
}

TEST_P(Copy, EveryBitAlignmentOfSourceAndDestination) {
    // Widths that end inside the first byte, exactly at its end, and run over several.
    int row = 0;
    for (int w : {1, 4, 5, 8, 13, 30})
        for (int sa = 0; sa < 8; ++sa, ++row)
            for (int da = 0; da < 8; ++da) {
                const CopyCase c{200 + sa + (row % 4) * 8, 300 + row, 16 + da + da * 40, 2 + row * 2, w, 2};
                if (!copy_case(c)) return;
            }
}

TEST_P(Copy, ByteAlignedAndWholeRowMovesThroughTheLatches) {
    const int width = format().width, height = format().height;
    const CopyCase cases[] = {
        {0, 100, 0, 90, width, 100},         // whole rows up
        {0, 90, 0, 100, width, 100},         // whole rows down
        {0, 14, 0, 0, width, height - 14},   // a scroll by one cell row
        {0, 0, 0, 14, width, height - 14},
        {8, 200, 64, 210, 120, 40},          // whole bytes, part of the rows
        {64, 210, 8, 200, 120, 40},
        {16, 300, 40, 300, 200, 5},          // whole bytes on the same rows, to the right
        {40, 300, 16, 300, 200, 5},
        {0, 0, 0, 0, 8, 1},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
}

TEST_P(Copy, ThePlaneMaskLimitsEveryPath) {
    const int width = format().width;
    for (uint8_t mask : {0x01, 0x05, 0x0E}) {
        hsbp(mask);
        for (const CopyCase& c : {CopyCase{0, 40, 0, 30, width, 20}, CopyCase{8, 100, 16, 120, 64, 9},
                                  CopyCase{3, 150, 20, 149, 77, 9}})
            if (!copy_case(c, 8, 0, ", plane mask " + std::to_string(mask))) return;
    }
}

TEST_P(Copy, EveryAiMixAsTheHardwareRealisesIt) {
    const int width = format().width;
    for (int ai_mix = 0; ai_mix < 32; ++ai_mix) {
        set_mixes(uint8_t(ai_mix), 2);
        const std::string more = ", AI mix " + std::to_string(ai_mix);
        if (!copy_case({5, 30, 30 + (ai_mix % 8) * 70, 200 + (ai_mix / 8) * 30, 50, 20}, 8, 0, more)) return;
        if (!copy_case({0, 100, 0, 60, width, 3}, 8, 0, more + ", whole rows")) return;
    }
}

TEST_P(Copy, ExclusiveOrOntoItselfClearsAndComparisonsAreIgnored) {
    set_mixes(4, 2);
    copy_case({13, 17, 13, 17, 100, 40});
    for (int y = 17; y < 57; ++y)
        for (int x = 13; x < 113; ++x) ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
    hscmp(3, 2);
    copy_case({0, 0, 200, 200, 64, 30}, 8, 0, ", comparison 2 with XOR");
    set_mixes(2, 2);
    copy_case({3, 3, 300, 300, 50, 30}, 8, 0, ", comparison 2 with overpaint");
}

TEST_P(Copy, OneColourBitInTwoColours) {
    // Pairs that need planes inverted (a plane set in the background, clear in the
    // foreground) also under a plane mask, which holds for the inverted planes too.
    const struct {
        uint8_t fg, bg, bit, plane_mask;
    } cases[] = {{12, 0, 1, 0x0F}, {12, 9, 1, 0x0F}, {5, 10, 0, 0x0F}, {15, 15, 2, 0x0F}, {0, 0, 3, 0x0F},
                 {6, 3, 3, 0x0F},  {7, 1, 5, 0x0F},  {0, 15, 1, 0x05}, {10, 5, 0, 0x0E}};
    int row = 0;
    for (const auto& c : cases) {
        hscol(c.fg);
        hsbcol(c.bg);
        hsbp(c.plane_mask);
        std::ostringstream more;
        more << ", colour bit " << int(c.bit) << " in " << int(c.fg) << " on " << int(c.bg) << ", plane mask "
             << int(c.plane_mask);
        if (!copy_case({3 + row, 20, 100 + row * 9, 200 + row * 40, 91, 30}, 0, c.bit, more.str())) return;
        if (!copy_case({16, 40, 8, 45, 64, 20}, 0, c.bit, more.str() + ", overlapping")) return;
        ++row;
    }
    hsbp(0x0F);
    // Mixed: the foreground mix's function for both colours, without inversion.
    hscol(9);
    hsbcol(4);
    for (uint8_t ai_mix : {4, 1, 17, 28}) {
        set_mixes(ai_mix, 5);
        if (!copy_case({7, 7, 301, 400, 70, 21}, 0, 2, ", AI mix " + std::to_string(ai_mix))) return;
    }
    set_mixes(2, 5);
    hsbp(0x06);
    copy_case({7, 7, 301, 400, 70, 21}, 0, 1, ", plane mask 6, background mix leave alone");
}

TEST_P(Copy, TheDestinationIsClippedAndTheSourceMovesWithIt) {
    const int width = format().width, height = format().height;
    const CopyCase cases[] = {
        {40, 40, -5, 10, 20, 10},             // draws source columns 45 to 59 at 0 to 14
        {40, 40, 10, -7, 20, 10},
        {40, 40, width - 9, 30, 20, 10},
        {40, 40, 30, height - 3, 20, 10},
        {40, 40, -30000, -30000, 30040, 30100},
        {40, 40, 30, 30, 0, 10},
        {40, 40, 30, 30, 10, -1},
        {40, 40, width, 30, 10, 10},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
    hshs(100, 300, 250, 120);
    for (const CopyCase& c : {CopyCase{0, 0, 90, 110, 100, 200}, CopyCase{3, 5, 250, 240, 100, 100},
                              CopyCase{0, 0, 301, 110, 10, 10}})
        if (!copy_case(c, 8, 0, ", scissor (100, 300, 250, 120)")) return;
    // A scissor larger than the screen, as another mode's task state may hold.
    write_scissor(-50, 5000, 5000, -50);
    copy_case({0, 0, width - 20, height - 20, 100, 100}, 8, 0, ", scissor beyond the screen");
}

TEST_P(Copy, SourcePixelsOffTheScreenReadAsColourZero) {
    const int width = format().width, height = format().height;
    const CopyCase cases[] = {
        {-5, 10, 100, 100, 40, 20}, {10, -9, 100, 100, 40, 20}, {width - 13, 10, 100, 100, 40, 20},
        {10, height - 4, 100, 100, 40, 20}, {-3000, 30000, 50, 50, 80, 8}, {-16, -8, 200, 200, 48, 24},
        {-32768, -32768, 0, 0, 20, 3}, {32767, 32767, 0, 0, 20, 3},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
    hscol(11);
    hsbcol(6);
    copy_case({-5, -5, 300, 300, 30, 30}, 0, 0, ", colour bit 0");
}

INSTANTIATE_TEST_SUITE_P(Planar16, Copy, ::testing::Values(0, 1), ModeTestName());

// Mode 0 only: rectangles whose rows lie in both banks.
class CopyBanks : public Copy {};

TEST_P(CopyBanks, RowsAcrossTheBankBoundaryArriveIntactInBothDirections) {
    // The last four: the same bit phase with partial end bytes, source and destination
    // rows in different banks over part of the copy.
    const CopyCase cases[] = {
        {5, 505, 13, 509, 100, 12},  {13, 509, 5, 505, 100, 12},  {0, 500, 0, 506, 1024, 20},
        {0, 506, 0, 500, 1024, 20},  {8, 300, 16, 505, 64, 30},   {16, 505, 8, 300, 64, 30},
        {0, 10, 0, 500, 1024, 40},   {3, 600, 3, 480, 500, 60},   {0, 0, 0, 1, 1024, 767},
        {0, 1, 0, 0, 1024, 767},     {200, 511, 200, 512, 1, 1},  {3, 512, 3, 511, 800, 1},
        {3, 20, 11, 420, 1000, 300}, {11, 420, 3, 20, 1000, 300}, {5, 100, 5, 400, 30, 300},
        {6, 300, 14, 600, 1001, 160},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
    set_mixes(28, 2);
    copy_case({0, 500, 0, 506, 1024, 20}, 8, 0, ", AI mix 28");
    hsbp(0x01);
    copy_case({0, 506, 0, 500, 1024, 20}, 8, 0, ", AI mix 28, plane mask 1");
}

INSTANTIATE_TEST_SUITE_P(Planar16, CopyBanks, ::testing::Values(0), ModeTestName());

// The same on pcsim's VESA board with separate read and write windows, where rows in two
// banks may go with the source's bank at the reading window, the destination's at the
// writing one.
class CopyBanksTwoWindows : public CopyBanks {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = vesa_two_windows_4kb.board;
        return c;
    }
};

TEST_P(CopyBanksTwoWindows, RowsAcrossTheBankBoundaryArriveIntactInBothDirections) {
    const CopyCase cases[] = {
        {3, 20, 11, 420, 1000, 300}, {11, 420, 3, 20, 1000, 300}, {5, 100, 5, 400, 30, 300},
        {6, 300, 14, 600, 1001, 160}, {8, 300, 16, 505, 64, 30},  {3, 600, 3, 480, 500, 60},
    };
    for (const CopyCase& c : cases)
        if (!copy_case(c)) return;
    hsbp(0x05);
    copy_case({3, 20, 11, 420, 1000, 300}, 8, 0, ", plane mask 5");
}

INSTANTIATE_TEST_SUITE_P(Planar16, CopyBanksTwoWindows, ::testing::Values(0), ModeTestName());

}  // namespace

// Mixes, colour comparisons and plane masks of solid and patterned rectangles in
// PELVO-16, which realises them with the planar hardware's replace, AND, OR and XOR.
#include <sstream>
#include <string>

#include "draw_fixture.h"

namespace {

// The 640 x 480 screen, with the plane mask of the parameter.
class Mix : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(1);
        hsbp(uint8_t(GetParam()));
    }
};

std::string plane_mask_name(const ::testing::TestParamInfo<int>& info) {
    std::ostringstream s;
    s << "PlaneMask" << std::hex << std::uppercase << int(info.param) << "h";
    return s.str();
}

TEST_P(Mix, EveryAiMixOfASolidRectangle) {
    // Each rectangle has a left edge, whole bytes and a right edge over every colour.
    hscol(0x0A);
    for (int ai_mix = 0; ai_mix < 32; ++ai_mix) {
        hsmx(uint8_t(ai_mix), 2);
        hrect(3, int16_t(4 + ai_mix * 14), 30, 9);
        if (!check_case("AI mix " + std::to_string(ai_mix))) return;
    }
}

TEST_P(Mix, ComparisonsReplaceOrDrawNothingWhateverTheMix) {
    // 0 never draws, 4 leaves the choice to the mix, the others replace; 12 is taken as 4.
    hscol(0x05);
    int row = 0;
    for (uint8_t function : {0, 1, 2, 3, 4, 5, 6, 7, 12}) {
        int column = 0;
        for (uint8_t ai_mix : {2, 4, 5, 16, 17}) {
            hscmp(0x03, function);
            hsmx(ai_mix, 2);
            hrect(int16_t(5 + column * 40), int16_t(3 + row * 12), 27, 8);
            if (!check_case("comparison " + std::to_string(function) + ", AI mix " + std::to_string(ai_mix))) return;
            ++column;
        }
        ++row;
    }
}

TEST_P(Mix, ExclusiveOrTwiceRestoresTheScreen) {
    hsmx(4, 2);
    hscol(0x09);
    const Image before = screen();
    hrect(5, 7, 300, 200);
    hrect(5, 7, 300, 200);
    const std::string differences = image_differences(before, screen());
    EXPECT_TRUE(differences.empty()) << differences;
}

TEST_P(Mix, PatternsReplaceWhateverTheMixAndComparison) {
    hspatt(FillPattern{4, 2, 0, {0x6C}});
    hscol(0x0C);
    hsbcol(0x03);
    const struct {
        uint8_t fg_mix, bg_mix, cmp_function;
    } cases[] = {{2, 2, 4}, {4, 4, 4}, {5, 5, 4}, {16, 31, 4}, {17, 1, 4}, {2, 2, 0}, {4, 5, 2}};
    int row = 0;
    for (const auto& c : cases) {
        hsmx(c.fg_mix, c.bg_mix);
        hscmp(0, c.cmp_function);
        hrect(3, int16_t(5 + row++ * 12), 45, 9);
        std::ostringstream what;
        what << "mixes " << int(c.fg_mix) << ", " << int(c.bg_mix) << ", comparison " << int(c.cmp_function);
        if (!check_case(what.str())) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Planar16, Mix, ::testing::Values(0x0F, 0x05, 0xF8),
                         plane_mask_name);

}  // namespace

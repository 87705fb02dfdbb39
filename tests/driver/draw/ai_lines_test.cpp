// Line attributes in both programs: HSLT's expansion of every predefined type and of
// user types at the limits of the pattern, types that yield no position, types out of
// range, HSLW, and the pattern position saved and restored by HSLPC and HRLPC.
#include <algorithm>
#include <string>
#include <vector>

#include "ai_line_fixture.h"

namespace {

namespace fn {
using ai::fn::HSLT, ai::fn::HSLW, ai::fn::HSLPC, ai::fn::HRLPC;
}
namespace field {
constexpr uint16_t line_type = 0x0C, saved_line_type = 0x0E, line_width = 0x41, pattern_count = 0x43,
                   saved_pattern_count = 0x45;
}
constexpr uint16_t patterned_flag = 0x0004;
const std::string solid(48, '1');

// A pattern written as its positions: "11000" is two on, three off.
std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

class LineAttributes : public LineFixture {
protected:
    bool resets_position_in_hslt() const { return !is_256(); }

    // HSLT with the type in the byte at +2 (the byte after it is not part of the field)
    // and the far pointer at +4.
    void hslt(uint8_t type, pcsim::FarPtr user = {}) {
        call_ai(fn::HSLT, {6, 0, type, 0xEE, uint8_t(user.offset), uint8_t(user.offset >> 8),
                           uint8_t(user.segment), uint8_t(user.segment >> 8)});
    }
    // A user line type in memory of its own, with an unread byte after the count.
    pcsim::FarPtr user_type(uint8_t count, const std::vector<uint8_t>& runs) {
        const uint16_t segment = dos().allocate(0x20);
        std::vector<uint8_t> bytes(runs.size() + 2, 0x5A);
        bytes[0] = count;
        std::copy(runs.begin(), runs.end(), bytes.begin() + 2);
        write(segment, 0, bytes);
        return pcsim::FarPtr{segment, 0};
    }
    // The positions in use of the driver's pattern.
    std::string pattern() {
        std::string s;
        const int length = global8("line_pattern_length");
        for (int i = 0; i < length && i < 64; ++i) {
            const uint8_t p = global8("line_pattern", uint16_t(i));
            s += p == 1 ? '1' : p == 0 ? '0' : '?';
        }
        return s;
    }
    bool patterned() { return global16("draw_flags") & patterned_flag; }
    uint16_t ts(uint16_t field) { return ts16(ts_, field); }
    void set_ts(uint16_t field, uint16_t value) { write(ts_, field, words({value})); }

};

struct TypeCase {
    uint8_t type;
    std::string pattern;
};

TEST_P(LineAttributes, PredefinedTypesExpandIntoTheirPatterns) {
    const TypeCase cases[] = {
        {1, "100"},
        {2, "11111000"},
        {3, "1111110000110000"},
        {4, "1100001100000000"},
        {5, "111111111000"},
        {6, "111111110000110000110000"},
        {8, "0"},        // invisible: a patterned type whose pixels all take the background
        {7, solid},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type));
        set_ts(field::pattern_count, 5);
        hslt(c.type);
        EXPECT_EQ(pattern(), c.pattern);
        EXPECT_EQ(patterned(), c.type != 7);
        EXPECT_EQ(ts(field::line_type), c.type);
        EXPECT_EQ(ts(field::pattern_count), resets_position_in_hslt() ? 0 : 5);
    }
}

struct UserCase {
    const char* what;
    uint8_t count;
    std::vector<uint8_t> runs;
    std::string pattern;
};

TEST_P(LineAttributes, UserTypesAreCutAtTheLimitsOfThePattern) {
    const UserCase cases[] = {
        {"an odd count uses whole pairs only", 3, {2, 3, 9}, "11000"},
        {"off runs stop at position 46", 2, {30, 30}, repeat("1", 30) + repeat("0", 17)},
        {"on runs stop at position 47", 2, {50, 10}, solid},
        {"an on run after the off limit", 4, {40, 10, 5, 5}, repeat("1", 40) + repeat("0", 7) + "1"},
        {"later pairs after the pattern is full", 8, {20, 20, 20, 20}, repeat("1", 20) + repeat("0", 20) + repeat("1", 8)},
        {"short pairs up to the limits", 254, std::vector<uint8_t>(254, 1), repeat("10", 23) + "11"},
        {"no on position", 2, {0, 3}, "000"},
        {"an empty run between", 4, {2, 0, 0, 1}, "110"},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        hslt(0, user_type(c.count, c.runs));
        EXPECT_EQ(pattern(), c.pattern);
        EXPECT_TRUE(patterned());
        EXPECT_EQ(ts(field::line_type), 0);
    }
}

// A user type that yields no position is drawn solid: 48 on positions and no pattern
// flag, while the task state records type 0.
TEST_P(LineAttributes, UserTypesWithoutPositionsAreSolid) {
    const UserCase cases[] = {
        {"no runs", 0, {7, 7}, solid},
        {"a single run byte", 1, {7, 7}, solid},
        {"all runs 0", 6, {0, 0, 0, 0, 0, 0}, solid},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(c.what);
        hslt(2);
        hslt(0, user_type(c.count, c.runs));
        EXPECT_EQ(pattern(), c.pattern);
        EXPECT_FALSE(patterned());
        EXPECT_EQ(ts(field::line_type), 0);
    }
}

TEST_P(LineAttributes, TypesAbove8ChangeNothingButThePositionOfTheSixteenColourProgram) {
    hslt(3);
    for (uint8_t type : {9, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "type " << int(type));
        set_ts(field::pattern_count, 6);
        hslt(type, user_type(2, {1, 1}));
        EXPECT_EQ(pattern(), "1111110000110000");
        EXPECT_TRUE(patterned());
        EXPECT_EQ(ts(field::line_type), 3);
        EXPECT_EQ(ts(field::pattern_count), resets_position_in_hslt() ? 0 : 6);
    }
}

TEST_P(LineAttributes, WidthIsOneBelowThreeAndThreeFromThree) {
    const std::pair<uint16_t, uint16_t> cases[] = {{0, 1}, {2, 1}, {3, 3}, {200, 3}, {255, 3}, {0x0102, 1}};
    for (const auto& [requested, width] : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << requested);
        call_ai(fn::HSLW, words({2, requested}));
        EXPECT_EQ(ts(field::line_width), width);
    }
}

// HRLPC brings back the type number and the position, not the pattern of that type.
TEST_P(LineAttributes, SavedPositionAndTypeComeBackWithoutThePattern) {
    hslt(2);
    set_ts(field::pattern_count, 5);
    call_ai(fn::HSLPC, words({0}));
    EXPECT_EQ(ts(field::saved_line_type), 2);
    EXPECT_EQ(ts(field::saved_pattern_count), 5);
    hslt(5);
    set_ts(field::pattern_count, 9);
    call_ai(fn::HRLPC, words({0}));
    EXPECT_EQ(ts(field::line_type), 2);
    EXPECT_EQ(ts(field::pattern_count), 5);
    EXPECT_EQ(pattern(), "111111111000");
    EXPECT_TRUE(patterned());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LineAttributes, testing::Values(&pelvo16(), &pelvo256()), ProgramTestName());

}  // namespace

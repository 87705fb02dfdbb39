// The palette functions in the 16-colour program (HLDPAL, HSPAL, HRPAL against the
// DAC), and the answers of the interface layer that both programs give alike
// (HQDFPAL, HQMODES, HSMODE's mode and scissor, HSPAL's mask byte).
#include <map>
#include <string>
#include <vector>

#include "adapter_fixture.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Each test starts with the 16-colour program installed, mode 0 open and the whole DAC holding
// patterned_dac(), which the tests use as the state before the call.
class Palette16 : public AdapterFixture {
protected:
    void SetUp() override {
        AdapterFixture::SetUp();
        install("PELVO-16");
        // The open comes before set_dac, since a mode set can load the DAC itself and overwrite
        // the pattern.
        hopen(0x00, 0);
        set_dac(patterned_dac());
    }
};

// HLDPAL with AI entries (red, blue, green, ignored; 8 bits) from the block's pointer.
struct LoadCase {
    const char* name;
    uint16_t first, count;
    std::vector<uint8_t> entries;
    std::map<int, Rgb> changed;   // every other DAC entry keeps its value
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
class LoadPalette : public Palette16, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPalette, SetsTheTopSixBitsInRedGreenBlueOrder) {
    const LoadCase& c = GetParam();
    const uint16_t data = dos().allocate(0x10);
    write(data, 0, c.entries);
    // Byte 2 is 0, so the entries come from the far pointer in bytes 8-11, offset 0 in the segment
    // just written. First and count are words, low byte first. The AAh in byte 3 must have no
    // effect.
    call_ai(ai_fn::HLDPAL, {10, 0, 0, 0xAA, uint8_t(c.first), uint8_t(c.first >> 8), uint8_t(c.count),
                            uint8_t(c.count >> 8), 0, 0, uint8_t(data), uint8_t(data >> 8)});
    // The whole DAC is compared, so a write to an entry outside the range fails too.
    Dac expected = patterned_dac();
    for (const auto& [index, rgb] : c.changed) expected[index] = rgb;
    EXPECT_EQ(dac(), expected);
}
// An 8-bit value loses its two low bits: FFh, 40h, 80h in the order red, blue, green becomes red
// 3Fh, green 20h, blue 10h. A count of 0 loads nothing, and the entry after 255 is 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, LoadPalette,
    testing::Values(LoadCase{"RedFullGreenHalf", 1, 1, {0xFF, 0x00, 0x80, 0x00}, {{1, {0x3F, 0x20, 0x00}}}},
                    LoadCase{"BlueInTheSecondByte", 1, 1, {0xFF, 0x40, 0x80, 0x77}, {{1, {0x3F, 0x20, 0x10}}}},
                    LoadCase{"CountZero", 5, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {}},
                    LoadCase{"WrapsFrom255To0", 255, 2, {0x04, 0x08, 0x0C, 0, 0x10, 0x14, 0x18, 0},
                             {{255, {0x01, 0x03, 0x02}}, {0, {0x04, 0x06, 0x05}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Palette16, LoadWithSourceNotZeroLoadsTheDefaultPalette) {
    // With byte 2 at 1, first (3), count (9) and the pointer F000:1234 must be ignored: the four
    // entries checked below all lie outside 3-11.
    call_ai(ai_fn::HLDPAL, {10, 0, 1, 0, 3, 0, 9, 0, 0x34, 0x12, 0x00, 0xF0});
    const Dac d = dac();
    EXPECT_EQ(d[0x21], (Rgb{0x00, 0x20, 0x00})) << "colour 2";
    EXPECT_EQ(d[0x0F], (Rgb{0x3F, 0x3F, 0x3F})) << "colour 15";
    EXPECT_EQ(d[0x0E], (Rgb{0x3F, 0x3F, 0x00})) << "colour 14";
    EXPECT_EQ(d[0xF3], (Rgb{0x3F, 0x3F, 0x3F})) << "colour 15";
}

// HSPAL: (length - 1) / 3 entries, at most 256, after the mask byte; nothing beyond.
struct SaveCase {
    uint16_t length, entries;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << "Length" << c.length; }
class SavePalette : public Palette16, public testing::WithParamInterface<SaveCase> {};

TEST_P(SavePalette, FillsTheEntriesTheLengthHolds) {
    const SaveCase& c = GetParam();
    set_global8("display_mask", 0x5C);
    std::vector<uint8_t> block = words({c.length});
    // Length word, mask byte, 256 entries and 16 guard bytes. Length 790 would give 263 entries
    // without the limit of 256 and run into the guard.
    block.resize(2 + 1 + 3 * 256 + 16, 0xEE);
    block = call_ai(ai_fn::HSPAL, block).block;
    EXPECT_EQ(block[2], 0x5C);
    const Dac d = patterned_dac();
    for (size_t i = 3; i < block.size(); ++i) {
        const size_t entry = (i - 3) / 3;
        // The entry is compared with the count first, so d is not indexed past 255 in the guard
        // bytes.
        const uint8_t expected = entry < c.entries ? d[entry][(i - 3) % 3] : 0xEE;
        ASSERT_EQ(block[i], expected) << "byte " << i;
    }
}
// Length 8 gives 7 / 3 = 2 entries and leaves the odd byte alone; 768 gives 255. Length 0 must
// give none, although length - 1 wraps to FFFFh in 16 bits. The mask byte is expected at every
// length.
INSTANTIATE_TEST_SUITE_P(Lengths, SavePalette,
                         testing::Values(SaveCase{769, 256}, SaveCase{7, 2}, SaveCase{8, 2}, SaveCase{9, 2},
                                         SaveCase{2, 0}, SaveCase{0, 0}, SaveCase{790, 256}, SaveCase{768, 255}),
                         [](const auto& info) { return "Length" + std::to_string(info.param.length); });

TEST_F(Palette16, RestoreOfASavedPaletteGivesBackDacAndMask) {
    set_global8("display_mask", 0x3A);
    std::vector<uint8_t> buffer = words({769});
    buffer.resize(771, 0);
    buffer = call_ai(ai_fn::HSPAL, buffer).block;
    // The default palette and a zero mask replace the saved state, so the checks pass only if
    // HRPAL really writes both.
    call_ai(ai_fn::HLDPAL, {2, 0, 1});
    set_global8("display_mask", 0);
    call_ai(ai_fn::HRPAL, buffer);
    EXPECT_EQ(dac(), patterned_dac());
    EXPECT_EQ(global8("display_mask"), 0x3A);
}

// HRPAL: (length - 1) / 3 entries after the mask byte; a partial entry at the end is
// not written.
TEST_F(Palette16, RestoreWritesTheWholeEntriesTheLengthHolds) {
    for (uint16_t length : {7, 8, 9}) {
        SCOPED_TRACE("length " + std::to_string(length));
        // The pattern is set again for each length, so that entries written in an earlier round
        // cannot hide a missing write.
        set_dac(patterned_dac());
        std::vector<uint8_t> block = words({length});
        // Three whole entries are present, so only the length keeps the third (7, 8, 9) out of the
        // DAC. The values are stored unshifted, in red, green, blue order.
        block.insert(block.end(), {0x11, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        call_ai(ai_fn::HRPAL, block);
        Dac expected = patterned_dac();
        expected[0] = {1, 2, 3};
        expected[1] = {4, 5, 6};
        EXPECT_EQ(dac(), expected);
        EXPECT_EQ(global8("display_mask"), 0x11);
    }
}

// The answers that come from the interface layer alone, in both programs.
class Answers : public AdapterFixture, public testing::WithParamInterface<const DriverImage*> {
protected:
    void SetUp() override {
        AdapterFixture::SetUp();
        install(GetParam()->name());
    }
};

TEST_P(Answers, DefaultPaletteQueryGivesTheColourIndexes) {
    // Sixteen entries of 4 bytes fill bytes 2-65, leaving two guard bytes.
    const std::vector<uint8_t> block = call_ai(ai_fn::HQDFPAL, std::vector<uint8_t>(68, 0xEE)).block;
    EXPECT_EQ(word_at(block, 0), 0xEEEE) << "the length is not written";
    for (uint16_t i = 0; i < 16; ++i) {
        EXPECT_EQ(word_at(block, 2 + 4 * i), i);
        EXPECT_EQ(word_at(block, 4 + 4 * i), 0);
    }
    EXPECT_EQ(block[66], 0xEE);
}

TEST_P(Answers, ModeListIsZeroToThree) {
    const std::vector<uint8_t> block = call_ai(ai_fn::HQMODES, std::vector<uint8_t>(10, 0xEE)).block;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 2, block.begin() + 8),
              (std::vector<uint8_t>{3, 0, 1, 2, 3, 0xFF}));
    EXPECT_EQ(block[8], 0xEE);
}

TEST_P(Answers, SetModeAbove3GivesMode0AndItsScissor) {
    const uint16_t ts = hinit();
    // Masking 7 to its low two bits would give mode 3, so this tells a fallback to 0 from a
    // reduction.
    hsmode(7);
    EXPECT_EQ(global16("current_mode"), 0);
    EXPECT_EQ(ts16(ts, ts_field::scissor_right), 1023);
    EXPECT_EQ(ts16(ts, ts_field::scissor_bottom), 767);
    const std::vector<uint8_t> record = hqmode();
    EXPECT_EQ(word_at(record, 0), 20);
    EXPECT_EQ(word_at(record, 10), 1024);
    EXPECT_EQ(word_at(record, 12), 768);
}

TEST_P(Answers, SavePaletteWithLengthZeroWritesOnlyTheMask) {
    set_global8("display_mask", 0x42);
    // The mask byte is written even though a length of 0 does not cover it.
    const std::vector<uint8_t> block = call_ai(ai_fn::HSPAL, {0, 0, 0xEE, 0xEE, 0xEE}).block;
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0x42, 0xEE, 0xEE}));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Answers, testing::Values(&pelvo16(), &pelvo256()), ProgramTestName());

}  // namespace

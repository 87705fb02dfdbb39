// Adapter open, close and modes in the 16-colour program: what HOPEN, HSMODE, HEGS and
// HINT do to the mode, the screen and the palette; HCLOSE giving back the text state
// and HOPEN bringing back the graphics; the register rest state after each of them;
// nothing touched while no graphics mode is in force; video memory off the screen.
#include <string>
#include <vector>

#include "adapter_fixture.h"

namespace {

constexpr uint32_t both_banks = 0x20000;            // what the erase clears in each plane
constexpr uint32_t font_save_begin = 0x1E800, font_save_end = 0x1F800;  // bank 1, every plane

struct Screen {
    uint16_t width, height, pitch;
    uint32_t bytes() const { return uint32_t(pitch) * height; }
};
constexpr Screen screen_1024{1024, 768, 128}, screen_640{640, 480, 80};

class Adapter16 : public AdapterFixture {
protected:
    void SetUp() override {
        AdapterFixture::SetUp();
        install("PELVO-16");
    }

    // The register rest state the drawing operations rely on.
    void expect_rest_state(const std::string& after) {
        SCOPED_TRACE("after " + after);
        EXPECT_EQ(vga().gc(0x03), 0x00);
        EXPECT_EQ(vga().gc(0x04), 0x00);
        EXPECT_EQ(vga().gc(0x05) & 0x0B, 0x00) << "write mode 0, read mode 0";
        EXPECT_EQ(vga().seq(0x02), global8("plane_mask"));
        const uint8_t bank = current_bank();
        if (bank != 0xFF) {
            EXPECT_EQ(vga().bank_register(), uint8_t(bank << 4 | bank));
        }
    }

};

// The 16 default colours and where the driver puts them in the DAC.
const uint8_t default_colours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x20}, {0x00, 0x20, 0x00}, {0x00, 0x20, 0x20},
    {0x20, 0x00, 0x00}, {0x20, 0x00, 0x20}, {0x20, 0x20, 0x00}, {0x20, 0x20, 0x20},
    {0x10, 0x10, 0x10}, {0x00, 0x00, 0x3F}, {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x3F},
    {0x3F, 0x00, 0x00}, {0x3F, 0x00, 0x3F}, {0x3F, 0x3F, 0x00}, {0x3F, 0x3F, 0x3F},
};
Dac default_dac() {
    Dac d(256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = default_colours[i < 16 ? i : i >> 4];
        d[i] = {c[0], c[1], c[2]};
    }
    return d;
}
constexpr std::array<uint8_t, 16> identity_palette = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST_F(Adapter16, OpenInMode1ErasesLoadsTheDefaultPaletteAndReportsTheMode) {
    fill_planes(0, both_banks);
    const AiResult r = hopen(0x00, 1);
    EXPECT_EQ(r.block[3], 1);
    EXPECT_EQ(r.block[4], 0) << "status";
    EXPECT_EQ(global16("current_mode"), 1);
    EXPECT_EQ(machine().read8(0x449), 0x12) << "BIOS mode";
    EXPECT_EQ(planes(0, both_banks), std::vector<uint8_t>(4 * both_banks, 0));
    EXPECT_EQ(dac(), default_dac());
    EXPECT_EQ(dac()[0x21], (std::array<uint8_t, 3>{0x00, 0x20, 0x00})) << "colour 2";
    EXPECT_EQ(attribute_palette(), identity_palette);
    EXPECT_TRUE(vga().palette_access_done());
    EXPECT_EQ(global8("open_flag"), 1);

    const std::vector<uint8_t> expected = {20, 0, 1, 1, 0x60, 3, 0, 8, 14, 4, 0x80, 0x02, 0xE0, 0x01, 59, 0, 59, 0,
                                           0xFF, 6};
    const std::vector<uint8_t> record = hqmode();
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 20), expected);
    EXPECT_EQ(record[20], 0xEE) << "HQMODE writes 20 bytes only";
}

// The board driver keeps the two low bits of the mode asked for.
struct OpenMode {
    uint8_t requested, result, bios_mode;
    uint16_t pitch;
};
void PrintTo(const OpenMode& c, std::ostream* os) { *os << "Mode" << int(c.requested); }
class OpenModes : public Adapter16, public testing::WithParamInterface<OpenMode> {};

TEST_P(OpenModes, GiveTheModeOfTheTwoLowBits) {
    const OpenMode& m = GetParam();
    EXPECT_EQ(hopen(0x00, m.requested).block[3], m.result);
    EXPECT_EQ(global16("current_mode"), m.result);
    EXPECT_EQ(global16("display_vars"), m.pitch);
    EXPECT_EQ(machine().read8(0x449), m.bios_mode);
    EXPECT_EQ(hqmode()[2], m.result);
}
INSTANTIATE_TEST_SUITE_P(Requested, OpenModes,
                         testing::Values(OpenMode{0, 0, 0x37, 128}, OpenMode{1, 1, 0x12, 80}, OpenMode{3, 3, 0x37, 128},
                                         OpenMode{4, 0, 0x37, 128}, OpenMode{5, 1, 0x12, 80},
                                         OpenMode{0xFE, 2, 0x37, 128}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.requested); });

TEST_F(Adapter16, OpenWithFlagsC0hKeepsModeScreenAndPalette) {
    hopen(0x00, 1);
    fill_planes(0, both_banks);
    set_dac(patterned_dac());
    const std::vector<uint8_t> memory = planes(0, both_banks);
    const AiResult r = hopen(0xC0, 0);
    EXPECT_EQ(r.block[3], 1) << "the mode in force, not the byte at +3";
    EXPECT_EQ(r.block[4], 0);
    EXPECT_EQ(global16("current_mode"), 1);
    EXPECT_EQ(machine().read8(0x449), 0x12);
    EXPECT_TRUE(planes(0, both_banks) == memory) << "the screen changed";
    EXPECT_EQ(dac(), patterned_dac());
}

TEST_F(Adapter16, SetModeKeepsScreenAndPaletteAndResetsTheTaskState) {
    hopen(0x00, 1);
    const uint16_t ts = hinit();
    fill_planes(0, both_banks);
    set_dac(patterned_dac());
    const std::vector<uint8_t> memory = planes(0, both_banks);
    hsmode(7);
    EXPECT_EQ(global16("current_mode"), 0);
    EXPECT_EQ(machine().read8(0x449), 0x37);
    EXPECT_EQ(ts16(ts, ts_field::scissor_right), 1023);
    EXPECT_EQ(ts16(ts, ts_field::scissor_bottom), 767);
    EXPECT_TRUE(planes(0, both_banks) == memory) << "the screen changed";
    EXPECT_EQ(dac(), patterned_dac());
    EXPECT_EQ(attribute_palette(), identity_palette);
}

TEST_F(Adapter16, SetModeWhileClosedLeavesTheAdapterClosed) {
    hsmode(1);
    EXPECT_EQ(machine().read8(0x449), 0x12);
    EXPECT_EQ(global8("open_flag"), 0);
    EXPECT_EQ(global8("drawing_enabled"), 1);
    expect_rest_state("HSMODE while closed");
}

// HINT reads the status register until a retrace has begun: the last read sees the
// retrace bit, an earlier one did not.
TEST_F(Adapter16, WaitForRetraceReturnsAfterARetraceBegan) {
    machine().enable_port_log(true);
    machine().clear_port_log();
    const AiResult r = call_ai(ai_fn::HINT, words({4, 0x1111, 0x2222}));
    EXPECT_EQ(word_at(r.block, 2), 0x0000);
    EXPECT_EQ(word_at(r.block, 4), 0x8000);
    std::vector<bool> retrace;
    for (const pcsim::PortAccess& a : machine().port_log())
        if (!a.out && a.port == 0x3DA) retrace.push_back(a.value & 0x08);
    ASSERT_GE(retrace.size(), 2u);
    EXPECT_TRUE(retrace.back());
    EXPECT_FALSE(retrace[retrace.size() - 2]);
}

TEST_F(Adapter16, EraseClearsBothBanksOfTheEnabledPlanesOnly) {
    hopen(0x00, 0);
    hinit();
    hsbp(0x01);
    fill_planes(0, 2 * both_banks);
    const std::vector<uint8_t> before = planes(0, 2 * both_banks);
    hegs();
    const std::vector<uint8_t> after = planes(0, 2 * both_banks);
    const uint32_t size = 2 * both_banks;
    for (int p = 0; p < 4; ++p)
        for (uint32_t o = 0; o < size; ++o) {
            const uint8_t expected = p == 0 && o < both_banks ? 0 : before[p * size + o];
            ASSERT_EQ(after[p * size + o], expected) << "plane " << p << " offset " << std::hex << o;
        }
    EXPECT_EQ(vga().seq(0x01) & 0x20, 0) << "the screen is on again";
}

// While no graphics mode set by the driver is in force the erase touches neither the
// registers nor video memory.
TEST_F(Adapter16, EraseWithoutGraphicsModeTouchesNothing) {
    auto expect_untouched = [&](const std::string& when) {
        SCOPED_TRACE(when);
        fill_planes(0, both_banks);
        const std::vector<uint8_t> memory = planes(0, both_banks);
        machine().enable_port_log(true);
        machine().clear_port_log();
        hegs();
        for (const pcsim::PortAccess& a : machine().port_log())
            ADD_FAILURE() << "port " << std::hex << a.port << (a.out ? " written" : " read");
        machine().enable_port_log(false);
        EXPECT_TRUE(planes(0, both_banks) == memory);
    };
    expect_untouched("before any open");
    hopen(0x00, 0);
    hclose();
    expect_untouched("after close");
}

// While no graphics mode of the driver is in force the plane mask stays out of the Map
// Mask: text written to the text buffer, straight or through the BIOS (no guard, as
// with /I), leaves the font plane as it was.
TEST_F(Adapter16, PlaneMaskInTextModeLeavesTheFontPlaneAlone) {
    const struct {
        const char* name;
        bool hsbp, through_dos;
    } cases[] = {{"HINIT, text straight", false, false}, {"HSBP 0Fh, text straight", true, false},
                 {"HINIT, text through DOS", false, true}, {"HSBP 0Fh, text through DOS", true, true}};
    auto font_plane = [&] {
        std::vector<uint8_t> p(0x10000);
        for (uint32_t i = 0; i < p.size(); ++i) p[i] = vga().plane(2, i);
        return p;
    };
    int row = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> font = font_plane();
        hinit();
        if (c.hsbp) hsbp(0x0F);
        write_text(row, "PELVO-16", c.through_dos);
        EXPECT_EQ(text_row(row, 8), "PELVO-16");
        EXPECT_TRUE(font_plane() == font) << "the font plane changed";
        EXPECT_EQ(vga().seq(0x02), 0x03) << "the text planes";
        ++row;
    }
}

// Open, close, and the same with a second open in between: the text state found at
// the first open comes back.
class CloseRestores : public Adapter16, public testing::WithParamInterface<int> {};

TEST_P(CloseRestores, TheTextStateOfTheFirstOpen) {
    prepare_text_state();
    const TextState before = text_state();
    hopen(0x00, 0);
    for (int i = 1; i < GetParam(); ++i) {
        set_dac(patterned_dac());
        hopen(0x00, 1);
    }
    hclose();
    expect_same(text_state(), before);
    EXPECT_EQ(global8("open_flag"), 0);
    EXPECT_EQ(global8("drawing_enabled"), 0);
    EXPECT_EQ(vga().seq(0x02), 0x03) << "text planes";
}
INSTANTIATE_TEST_SUITE_P(Opens, CloseRestores, testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "Opens"; });

TEST_F(Adapter16, CloseWithoutOpenSetsTheInitialTextStateOnly) {
    prepare_text_state();
    const TextState before = text_state();
    hclose();
    EXPECT_EQ(machine().read8(0x449), 0x03);
    EXPECT_EQ(machine().read8(0x487), 0x00);
    EXPECT_EQ(machine().read16(0x450), 0x0000) << "cursor at row 0, column 0";
    EXPECT_EQ(machine().read_bytes(text_address, text_bytes), before.text);
    EXPECT_EQ(dac(), before.dac);
    EXPECT_EQ(attribute_palette(), before.attributes);
}

// The graphics left at a close come back with an open that does not erase, font area
// (plane 2, which the text mode's font fills) and text planes included, also when the
// text screen changed in between.
class Reopen : public Adapter16, public testing::WithParamInterface<uint8_t> {};

TEST_P(Reopen, BringsBackTheGraphicsLeftAtClose) {
    const uint8_t mode = GetParam();
    const Screen& s = mode == 1 ? screen_640 : screen_1024;
    hopen(0x00, mode);
    fill_planes(0, s.bytes());
    const std::vector<uint8_t> graphics = planes(0, s.bytes());
    hclose();
    const std::vector<uint8_t> text(text_bytes, 0x2E);
    machine().write(text_address, text.data(), text.size());
    hopen(0x80, 0);
    EXPECT_EQ(global16("current_mode"), mode);
    const std::vector<uint8_t> back = planes(0, s.bytes());
    const std::vector<uint32_t> changed = changed_offsets(graphics, back);
    EXPECT_TRUE(changed.empty()) << changed.size() << " bytes differ, the first at " << std::hex << changed[0];
    hclose();
    EXPECT_EQ(machine().read_bytes(text_address, text_bytes), text) << "the text screen of the second close";
}
INSTANTIATE_TEST_SUITE_P(Modes, Reopen, testing::Values(0, 1),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// Off the screen, an open and a close change nothing but the font-area save (and what
// the erase clears).
struct OffScreenCase {
    const char* name;
    uint8_t flags, mode;
};
void PrintTo(const OffScreenCase& c, std::ostream* os) { *os << c.name; }
class OffScreen : public Adapter16, public testing::WithParamInterface<OffScreenCase> {};

TEST_P(OffScreen, ChangesOnlyTheFontSaveAndTheErasedBanks) {
    const OffScreenCase& c = GetParam();
    const Screen& s = c.mode == 1 ? screen_640 : screen_1024;
    const uint32_t end = vga().plane_bytes();
    fill_planes(0, end);
    const std::vector<uint8_t> before = planes(0, end);
    hopen(c.flags, c.mode);
    hclose();
    const bool erased = !(c.flags & 0x80);
    for (uint32_t o : changed_offsets(before, planes(0, end))) {
        const bool allowed = o < s.bytes() || (o >= font_save_begin && o < font_save_end) || (erased && o < both_banks);
        if (!allowed) {
            ADD_FAILURE() << "offset " << std::hex << o << " changed";
            break;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Opens, OffScreen,
                         testing::Values(OffScreenCase{"Mode0", 0x00, 0}, OffScreenCase{"Mode1", 0x00, 1},
                                         OffScreenCase{"NoErase", 0xC0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every operation leaves the rest state; those that set a BIOS mode restore it after
// the BIOS, with the plane mask of HSBP and the bank of the last drawing forgotten.
TEST_F(Adapter16, EveryOperationLeavesTheRestState) {
    hopen(0x00, 0);
    expect_rest_state("HOPEN");
    hinit();
    hsbp(0x03);
    leave_bank_1();
    hegs();
    expect_rest_state("HEGS");
    call_ai(ai_fn::HINT, words({4, 0, 0}));
    expect_rest_state("HINT");
    call_ai(ai_fn::HLDPAL, words({2, 1}));
    expect_rest_state("HLDPAL");
    std::vector<uint8_t> buffer = words({769});
    buffer.resize(771, 0);
    buffer = call_ai(ai_fn::HSPAL, buffer).block;
    expect_rest_state("HSPAL");
    call_ai(ai_fn::HRPAL, buffer);
    expect_rest_state("HRPAL");

    leave_bank_1();
    hopen(0x80, 0);
    expect_rest_state("HOPEN with flags 80h");
    EXPECT_EQ(vga().seq(0x02), 0x03);
    EXPECT_EQ(global16("current_mode"), 0);

    leave_bank_1();
    hsmode(1);
    expect_rest_state("HSMODE");
    EXPECT_EQ(global8("plane_mask"), 0x0F) << "HSMODE resets the plane mask";
}

// A rectangle drawn after a BIOS mode set lands where it belongs: in the bank of its
// rows although the last drawing before ended in the same bank, and only in the planes
// of the plane mask.
TEST_F(Adapter16, RectangleAfterSetModeLandsInItsBank) {
    hopen(0x00, 0);
    hinit();
    hrect(0, 600, 16, 1);   // ends in bank 1
    hsmode(0);
    hrect(0, 520, 16, 1);   // row 520: bank 1, offset 0400h
    EXPECT_EQ(planes(0x10400, 0x10402), std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ(planes(0x00400, 0x00402), std::vector<uint8_t>(8, 0x00)) << "drawn into bank 0";
}

TEST_F(Adapter16, RectangleAfterReopenKeepsThePlaneMask) {
    hopen(0x00, 0);
    hinit();
    hsbp(0x03);
    hopen(0x80, 0);
    hrect(0, 0, 8, 1);
    EXPECT_EQ(planes(0, 1), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
}

}  // namespace

// Adapter open, close and modes in the 256-colour program, on the 512 KB and the 1 MB
// board: the mode each board gives, the erase of every bank up to the saved font
// area (under a partial plane mask too), the default palette, no attribute-palette
// work, HCLOSE giving back the text state, HOPEN bringing back the graphics, the
// register rest state after each call, and nothing touched while no graphics mode is
// in force.
#include <string>
#include <vector>

#include "adapter_fixture.h"

namespace {

constexpr uint32_t bank_bytes = 0x10000;

struct Board {
    const char* name;
    pcsim::vga::BoardConfig config;
    uint32_t bytes() const { return config.memory_kb * 1024; }
};
const Board board_512kb{"Board512KB", {0x08, 0x00, 0x0F, 0x0A, 512}};
const Board board_1mb{"Board1MB", {0x08, 0x00, 0x0F, 0x0F, 1024}};

class Adapter256 : public AdapterFixture, public testing::WithParamInterface<Board> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().config;
        return c;
    }
    void SetUp() override {
        AdapterFixture::SetUp();
        install("PELVO256");
    }
    bool big_board() const { return GetParam().config.memory_kb == 1024; }

    // Video memory as the CPU sees it in the packed modes: byte L lies in plane L mod 4.
    std::vector<uint8_t> packed(uint32_t begin, uint32_t end) {
        std::vector<uint8_t> bytes;
        bytes.reserve(end - begin);
        for (uint32_t l = begin; l < end; ++l) bytes.push_back(vga().plane(int(l & 3), l >> 2));
        return bytes;
    }
    // The bytes of `packed` where they differ from `before`, by linear address.
    static std::vector<uint32_t> changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
        std::vector<uint32_t> at;
        for (uint32_t l = 0; l < before.size(); ++l)
            if (before[l] != after[l]) at.push_back(l);
        return at;
    }

    void expect_rest_state(const std::string& after) {
        SCOPED_TRACE("after " + after);
        EXPECT_EQ(vga().gc(0x08), global8("plane_mask")) << "bit mask";
        EXPECT_EQ(vga().gc(0x04), 0x00);
        EXPECT_EQ(vga().gc(0x03), 0x00) << "as the BIOS mode set left it";
        EXPECT_EQ(vga().gc(0x05), global8("saved_gc_mode")) << "as found at open";
        const uint8_t bank = current_bank();
        if (bank != 0xFF) {
            EXPECT_EQ(vga().bank_register(), uint8_t(bank << 4 | bank));
        }
    }

};

std::string board_name(const testing::TestParamInfo<Board>& info) { return info.param.name; }
void PrintTo(const Board& b, std::ostream* os) { *os << b.name; }

// The default DAC: entries 0 to 15 the 16 colours, entry 16k + j colour k for k >= 1.
const uint8_t default_colours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x20}, {0x00, 0x20, 0x00}, {0x00, 0x20, 0x20},
    {0x20, 0x00, 0x00}, {0x20, 0x00, 0x20}, {0x20, 0x20, 0x00}, {0x20, 0x20, 0x20},
    {0x10, 0x10, 0x10}, {0x00, 0x00, 0x3F}, {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x3F},
    {0x3F, 0x00, 0x00}, {0x3F, 0x00, 0x3F}, {0x3F, 0x3F, 0x00}, {0x3F, 0x3F, 0x3F},
};

// What each board makes of the mode asked for.
struct ModeCase {
    uint8_t requested, result_512, result_1mb;
};
const ModeCase mode_cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 4, 0}, {5, 1, 1}};

TEST_P(Adapter256, OpenGivesTheBoardsModeErasesAndLoadsTheDefaultPalette) {
    for (const ModeCase& m : mode_cases) {
        SCOPED_TRACE("mode " + std::to_string(m.requested));
        const uint8_t result = big_board() ? m.result_1mb : m.result_512;
        const bool wide = (result & 3) != 1 && result != 4;
        const uint32_t erased = (wide ? 16 : 8) * bank_bytes;
        fill_planes(0, vga().plane_bytes());
        const std::vector<uint8_t> before = packed(0, GetParam().bytes());
        const AiResult r = hopen(0x00, m.requested);
        EXPECT_EQ(r.block[3], result);
        EXPECT_EQ(global16("current_mode"), result);
        EXPECT_EQ(machine().read8(0x449), wide ? 0x38 : 0x2E) << "BIOS mode";
        EXPECT_EQ(global16("display_vars"), wide ? 1024 : 640) << "pitch";
        EXPECT_EQ(hqmode()[2], result);
        const std::vector<uint8_t> after = packed(0, GetParam().bytes());
        for (uint32_t l = 0; l < after.size(); ++l)
            if (after[l] != (l < erased ? 0 : before[l])) {
                ADD_FAILURE() << "byte " << std::hex << l << " is " << int(after[l]);
                break;
            }
        expect_rest_state("HOPEN");
    }
    const Dac d = dac();
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = default_colours[i < 16 ? i : i >> 4];
        EXPECT_EQ(d[i], (std::array<uint8_t, 3>{c[0], c[1], c[2]})) << "DAC entry " << i;
    }
    EXPECT_EQ(d[0x5A], (std::array<uint8_t, 3>{0x20, 0x00, 0x20})) << "pixel 5Ah shows colour 5";
    EXPECT_EQ(d[0x0A], (std::array<uint8_t, 3>{0x00, 0x3F, 0x00})) << "pixel 0Ah shows colour 10";
}

// In these modes the pixel value goes to the DAC unchanged: the driver itself never
// touches the attribute controller, whatever it does.
TEST_P(Adapter256, NoCallProgramsTheAttributeController) {
    machine().enable_port_log(true);
    hopen(0x00, 0);
    hinit();
    call_ai(ai_fn::HLDPAL, words({2, 1}));
    hsmode(1);
    hegs();
    hclose();
    for (const pcsim::PortAccess& a : machine().port_log())
        if (a.port == 0x3C0 || a.port == 0x3C1) {
            ADD_FAILURE() << "port " << std::hex << a.port << (a.out ? " written" : " read");
            break;
        }
}

TEST_P(Adapter256, PaletteSaveAndRestoreGiveBackTheDacAndMask) {
    hopen(0x00, 1);
    set_dac(patterned_dac());
    std::vector<uint8_t> buffer = words({769});
    buffer.resize(771, 0);
    buffer = call_ai(ai_fn::HSPAL, buffer).block;
    buffer[2] = 0x5C;
    call_ai(ai_fn::HLDPAL, words({2, 1}));
    call_ai(ai_fn::HRPAL, buffer);
    EXPECT_EQ(dac(), patterned_dac());
    EXPECT_EQ(global8("display_mask"), 0x5C);
}

// Under a partial plane mask the erase clears only the enabled bits; the masked bits
// keep the screen's value in every bank, whatever the latches held before.
TEST_P(Adapter256, EraseUnderAPartialPlaneMaskClearsTheEnabledBitsOnly) {
    hopen(0x00, 0);
    hinit();
    hsbp(0x3C);
    fill_planes(0, vga().plane_bytes());
    const std::vector<uint8_t> before = packed(0, GetParam().bytes());
    leave_bank_1();
    hegs();
    const uint32_t erased = (big_board() ? 16 : 8) * bank_bytes;
    const std::vector<uint8_t> after = packed(0, GetParam().bytes());
    for (uint32_t l = 0; l < after.size(); ++l) {
        const uint8_t expected = l < erased ? uint8_t(before[l] & ~0x3C) : before[l];
        ASSERT_EQ(after[l], expected) << "byte " << std::hex << l;
    }
    EXPECT_EQ(vga().seq(0x01) & 0x20, 0) << "the screen is on again";
    expect_rest_state("HEGS");
}

// While no graphics mode set by the driver is in force, the erase, a rectangle, a line,
// a marker and copies touch neither the registers nor video memory.
TEST_P(Adapter256, DrawingWithoutGraphicsModeTouchesNothing) {
    auto expect_untouched = [&](const std::string& when) {
        SCOPED_TRACE(when);
        fill_planes(0, vga().plane_bytes());
        const std::vector<uint8_t> memory = packed(0, GetParam().bytes());
        machine().enable_port_log(true);
        machine().clear_port_log();
        hegs();
        hrect(0, 0, 100, 100);
        call_ai(ai_fn::HLINE, words({8, 0, 0, 300, 200}));
        call_ai(ai_fn::HMRK, words({4, 100, 100}));
        for (uint16_t format : {8, 0})             // HBBC of all colours and of a colour bit
            call_ai(ai_fn::HBBC, words({16, format, 100, 100, 0, 0, 0, 50, 50}));
        for (const pcsim::PortAccess& a : machine().port_log())
            ADD_FAILURE() << "port " << std::hex << a.port << (a.out ? " written" : " read");
        machine().enable_port_log(false);
        EXPECT_TRUE(packed(0, GetParam().bytes()) == memory);
    };
    hinit();
    call_ai(ai_fn::HSMARK, words({14, 0x0505, 0, 0, 0, 0, 0, 0}));   // 5 x 5, the shape at 0:0
    expect_untouched("before any open");
    hopen(0x00, 0);
    hclose();
    expect_untouched("after close");
}

// While no graphics mode of the driver is in force the plane mask stays out of the Bit
// Mask: text written straight or through DOS lands as written, no bit kept from the
// latches.
TEST_P(Adapter256, PlaneMaskInTextModeLeavesTheTextAsWritten) {
    hinit();
    hsbp(0x0F);
    EXPECT_EQ(global8("plane_mask"), 0x0F);
    for (bool through_dos : {false, true}) {
        SCOPED_TRACE(through_dos ? "through DOS" : "straight");
        const int row = through_dos ? 4 : 3;
        write_text(row, "Pelvo 256", through_dos);
        EXPECT_EQ(text_row(row, 9), "Pelvo 256");
        EXPECT_EQ(vga().gc(0x08), 0xFF);
    }
}

TEST_P(Adapter256, CloseGivesBackTheTextStateOfTheFirstOpen) {
    for (int opens : {1, 2}) {
        SCOPED_TRACE(std::to_string(opens) + " opens");
        prepare_text_state();
        const TextState before = text_state();
        hopen(0x00, 0);
        for (int i = 1; i < opens; ++i) {
            set_dac(patterned_dac());
            hopen(0x00, 1);
        }
        hclose();
        expect_same(text_state(), before);
        EXPECT_EQ(global8("open_flag"), 0);
        EXPECT_EQ(global8("drawing_enabled"), 0);
    }
}

// The graphics left at a close come back with an open that does not erase, also under
// a partial plane mask (the font-area copies write the window), and off the screen only
// the font save changes.  The board driver keeps the first 16 bytes of each 32-byte
// character slot of plane 2 (bytes 4k + 2): the text mode's font load clears the rest.
TEST_P(Adapter256, ReopenBringsBackTheGraphicsLeftAtClose) {
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const AiResult r = hopen(0x00, mode);
        const uint32_t screen = r.block[3] == 0 ? 1024u * 768 : 640u * 480;
        hinit();
        hsbp(0x0F);
        fill_planes(0, vga().plane_bytes());
        const std::vector<uint8_t> graphics = packed(0, GetParam().bytes());
        hclose();
        hopen(0x80, 0);
        const std::vector<uint8_t> back = packed(0, GetParam().bytes());
        const uint32_t save_bank = r.block[3] == 0 ? 15 : 7;
        for (uint32_t l : changed(graphics, back)) {
            const bool font_save = l >= save_bank * bank_bytes + 0xE000 && l < (save_bank + 1) * bank_bytes;
            const bool slot_end = (l & 3) == 2 && l < 4 * 512 * 32 && (l >> 2) % 32 >= 16;
            if (l < screen ? !slot_end : !font_save) {
                ADD_FAILURE() << "byte " << std::hex << l << " changed";
                break;
            }
        }
        hclose();
    }
}

// Every operation leaves the rest state; those that set a BIOS mode establish it after
// the BIOS, with the plane mask of HSBP, and forget the bank of the last drawing.
TEST_P(Adapter256, EveryOperationLeavesTheRestState) {
    hopen(0x00, 1);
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
    hrect(5, 100, 300, 10);
    expect_rest_state("HRECT");

    leave_bank_1();
    hopen(0x80, 0);
    expect_rest_state("HOPEN with flags 80h");
    EXPECT_EQ(vga().gc(0x08), 0x03) << "the plane mask of HSBP";

    leave_bank_1();
    hsmode(1);
    expect_rest_state("HSMODE");
    EXPECT_EQ(global8("plane_mask"), 0xFF) << "HSMODE resets the plane mask";
}

// A rectangle after a mode change or a reopen lands in its own bank under the plane
// mask, although the last drawing before ended in another bank.
TEST_P(Adapter256, RectangleAfterAModeChangeLandsInItsBankUnderThePlaneMask) {
    hopen(0x00, 1);
    hinit();
    hrect(0, 300, 16, 1);   // ends in bank 2
    hsmode(1);
    hsbp(0x0F);
    vga().set_bank_register(0x22);
    set_global8("display_vars", 2, 15);
    hopen(0x80, 1);
    fill_planes(0, vga().plane_bytes());
    hrect(0, 120, 4, 1);    // row 120: bank 1, offset 2C00h
    const std::vector<uint8_t> row = packed(0x12C00, 0x12C04);
    for (int i = 0; i < 4; ++i) {
        const uint32_t l = 0x12C00 + i;
        EXPECT_EQ(row[i], uint8_t((vga().plane(int(l & 3), l >> 2) & 0xF0) | 0x0F));
        EXPECT_EQ(row[i] & 0x0F, 0x0F) << "pixel " << i;
    }
    const std::vector<uint8_t> wrong = packed(0x2C00, 0x2C04);
    for (int i = 0; i < 4; ++i) {
        const uint32_t l = 0x2C00 + i;
        EXPECT_EQ(wrong[i], uint8_t(plane_pattern(int(l & 3), l >> 2))) << "drawn into bank 0";
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, Adapter256, testing::Values(board_512kb, board_1mb), board_name);

}  // namespace

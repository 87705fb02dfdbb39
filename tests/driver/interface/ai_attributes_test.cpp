// The task state and the attribute functions: HINIT's defaults per mode, the set and
// query functions with their reductions, the derived drawing flags, HSYNC between two
// buffers, and calls made while no task state has been supplied.
#include <array>
#include <string>
#include <vector>

#include "ai_fixture.h"

namespace {

namespace fn {
using ai::fn::HSCP, ai::fn::HSCOL, ai::fn::HSMX, ai::fn::HSBCOL, ai::fn::HSGQ, ai::fn::HSCMP, ai::fn::HSHS,
      ai::fn::HSCOORD, ai::fn::HQCOORD, ai::fn::HSMODE, ai::fn::HQDPS, ai::fn::HSBP, ai::fn::HOPEN, ai::fn::HESC,
      ai::fn::HINIT, ai::fn::HSYNC, ai::fn::HQCP;
}

// draw_flags bits.
constexpr uint16_t fg_mix_flag = 0x0001, bg_leave_flag = 0x0002, area_flag = 0x0008, figure_flag = 0x0040,
                   comparison_flag = 0x0080, bg_overpaint_flag = 0x0400;

struct Screen {
    int16_t width, height;
    uint8_t cell_height;
};
const Screen screens[5] = {{1024, 768, 20}, {640, 480, 14}, {1024, 768, 14}, {1024, 768, 15}, {640, 480, 8}};

// The task state HINIT must leave in a mode.
std::vector<uint8_t> default_task_state(const Screen& s) {
    std::vector<uint8_t> t(ts_field::size, 0);
    auto put16 = [&](uint16_t at, uint16_t v) {
        t[at] = uint8_t(v);
        t[at + 1] = uint8_t(v >> 8);
    };
    put16(ts_field::fg_colour, 15);
    t[ts_field::fg_mix] = 2;
    t[ts_field::bg_mix] = 5;
    t[ts_field::cmp_function] = 4;
    put16(0x0C, 7);  // line type and its saved copy
    put16(0x0E, 7);
    t[0x10] = t[0x11] = 1;
    put16(0x41, 1);  // line width
    put16(ts_field::scissor_right, uint16_t(s.width - 1));
    put16(ts_field::scissor_bottom, uint16_t(s.height - 1));
    t[ts_field::plane_write_mask] = 0xFF;
    for (int i = 0; i < 8; ++i) t[0x59 + i] = uint8_t(i);
    t[ts_field::plane_mask_b] = 0xFF;
    for (int i = 0; i < 16; ++i) t[0x62 + i] = t[0x72 + i] = uint8_t(i);
    t[ts_field::cursor_type] = 1;
    t[ts_field::cursor_bottom] = uint8_t(s.cell_height - 1);
    return t;
}

class Attributes : public AiFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        install(GetParam());
    }
    // HINIT with a new buffer, made current.
    uint16_t hinit_new() {
        const uint16_t segment = new_task_state();
        hinit(segment);
        return segment;
    }
    void hinit(uint16_t segment) { call_ai(fn::HINIT, words({2, segment})); }
    AiResult call(int n, std::vector<uint8_t> block) { return call_ai(n, block); }
    uint16_t draw_flags() { return global16("draw_flags"); }
    uint16_t last_pixel() { return global16("last_pixel"); }
    void hsmx(uint8_t fg, uint8_t bg) { call(fn::HSMX, {2, 0, fg, bg}); }
    void hsgq(uint16_t quality) { call(fn::HSGQ, words({2, quality})); }
    // The plane-mask value the back end keeps and the last register write that applied it.
    uint8_t back_end_plane_mask() { return global8("plane_mask"); }
    std::optional<uint16_t> last_mask_register_write() {
        const uint16_t port = is_256() ? 0x3CE : 0x3C4;
        const uint8_t index = is_256() ? 0x08 : 0x02;
        std::optional<uint16_t> value;
        for (const pcsim::PortAccess& a : machine().port_log())
            if (a.out && a.port == port && a.size == 2 && uint8_t(a.value) == index) value = uint16_t(a.value >> 8);
        return value;
    }
};

TEST_P(Attributes, HinitResetsAnyBufferAndTheDrawingState) {
    // Leave state behind that the reset must clear, and a long-form transfer it must keep.
    set_global16("draw_flags", 0xFFFF);
    set_global16("last_pixel", 1);
    for (uint16_t i = 0; i < 48; ++i) set_global8("line_pattern", 0, i);
    set_global8("line_pattern_length", 5);
    set_global16("image_write_block", 7, 6);   // short-form rows to go
    set_global16("image_read_block", 9, 6);
    set_global16("image_write_block", 3, 18);  // long-form transfer height
    set_global16("image_read_block", 4, 20);
    machine().enable_port_log(true);

    const uint16_t segment = hinit_new();
    EXPECT_EQ(task_state(segment), default_task_state(screens[0]));
    EXPECT_EQ(draw_flags(), 0);
    EXPECT_EQ(last_pixel(), 0);
    for (uint16_t i = 0; i < 48; ++i) EXPECT_EQ(global8("line_pattern", i), 1) << "position " << i;
    EXPECT_EQ(global8("line_pattern_length"), 48);
    EXPECT_EQ(global16("image_write_block", 6), 0);
    EXPECT_EQ(global16("image_read_block", 6), 0);
    EXPECT_EQ(global16("image_write_block", 18), 3);
    EXPECT_EQ(global16("image_read_block", 20), 4);
    EXPECT_EQ(global16("task_state"), 0);
    EXPECT_EQ(global16("task_state", 2), segment);
    // All planes or bits enabled again, in the back end only: no graphics mode of the
    // driver is in force, so the mask register is left to the text screen.
    EXPECT_EQ(back_end_plane_mask(), is_256() ? 0xFF : 0x0F);
    EXPECT_EQ(last_mask_register_write(), std::nullopt);

    const AiResult cp = call(fn::HQCP, words({4, 0x1111, 0x2222}));
    EXPECT_EQ(word_at(cp.block, 2), 0);
    EXPECT_EQ(word_at(cp.block, 4), 0);
}

TEST_P(Attributes, HinitFitsScissorAndCursorToTheModeInForce) {
    for (uint16_t mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        set_mode_in_force(mode);
        const uint16_t segment = hinit_new();
        EXPECT_EQ(task_state(segment), default_task_state(screens[mode]));
    }
}

TEST_P(Attributes, HscolKeepsTheColourForTheReservedValueOnly) {
    struct Case {
        uint16_t low, high;
        uint16_t colour;
        uint16_t flag;
    };
    const Case cases[] = {
        {0xFFFF, 0xFFFF, 7, 1},     // reserved: the colour set before stays
        {0xFFFF, 0x0000, 255, 0},   // only the low byte counts otherwise
        {0xFFFF, 0x0001, 255, 0},
        {0x0123, 0x4567, 0x23, 0},
        {0x0000, 0xFFFF, 0, 0},
    };
    const uint16_t segment = hinit_new();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.high << ":" << c.low);
        call(fn::HSCOL, words({4, 7, 0}));
        set_global16("default_colour_flag", 1 - c.flag);
        call(fn::HSCOL, words({4, c.low, c.high}));
        EXPECT_EQ(ts16(segment, ts_field::fg_colour), c.colour);
        EXPECT_EQ(global16("default_colour_flag"), c.flag);
    }
    call(fn::HSBCOL, words({4, 0x1234, 0xFFFF}));
    EXPECT_EQ(ts16(segment, ts_field::bg_colour), 0x34);
}

TEST_P(Attributes, HsmxMapsMixesAndDerivesTheFlags) {
    struct Case {
        uint8_t fg_before, fg_ai, bg_ai;
        uint16_t flags_before;
        uint8_t fg, bg;
        uint16_t flags;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 2, 5, bg_overpaint_flag},  // 0 keeps both; the flags still follow them
        {2, 3, 12, 0, 5, 5, fg_mix_flag | bg_overpaint_flag},
        {2, 19, 22, 0, 2, 4, bg_leave_flag | bg_overpaint_flag},
        {2, 22, 2, 0, 4, 2, fg_mix_flag | bg_leave_flag},
        {2, 0x21, 0xE0, 0, 1, 5, fg_mix_flag | bg_overpaint_flag},  // 5 bits only
        {2, 23, 16, 0, 1, 16, fg_mix_flag | bg_leave_flag | bg_overpaint_flag},
        {0x13, 0, 5, 0, 0x13, 5, bg_overpaint_flag},  // a kept 13h counts as overpaint
        {7, 0, 19, 0, 7, 2, fg_mix_flag | bg_leave_flag},
        {2, 2, 5, 0xFFFF, 2, 5, 0xFFFC},  // the other bits are left alone
    };
    const uint16_t segment = hinit_new();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "AI mixes " << int(c.fg_ai) << ", " << int(c.bg_ai));
        hsmx(2, 5);
        write(segment, ts_field::fg_mix, {c.fg_before});
        set_global16("draw_flags", c.flags_before);
        hsmx(c.fg_ai, c.bg_ai);
        EXPECT_EQ(ts8(segment, ts_field::fg_mix), c.fg);
        EXPECT_EQ(ts8(segment, ts_field::bg_mix), c.bg);
        EXPECT_EQ(draw_flags(), c.flags);
    }
}

// The published mix mapping, AI mix -> internal mix code (0: the mix is kept).
constexpr uint8_t internal_mix_of_ai[32] = {
    0,  1,  2,  5,  4,  5,  6,  7,  8,  9,  10, 11, 5,  5,  5,  5,
    16, 17, 18, 2,  20, 5,  4,  1,  24, 25, 26, 27, 28, 29, 30, 31,
};

// Whether lines draw their last pixel in end-point mode 2, by internal mix code.
std::array<uint16_t, 32> last_pixel_of_internal_mix() {
    std::array<uint16_t, 32> table{};
    for (const int code : {1, 2, 3, 5, 6, 12, 13, 14, 15, 16, 17, 19, 20, 21, 23, 28, 29, 31}) table[code] = 1;
    return table;
}

TEST_P(Attributes, HsmxMapsEveryAiMixOnEitherSide) {
    // Mixes in force before each call that no AI mix maps to, so a kept mix shows.
    constexpr uint8_t fg_before = 0x13, bg_before = 3;
    const auto last_pixel_of = last_pixel_of_internal_mix();
    const uint16_t segment = hinit_new();
    hsgq(0x1000);  // end-point mode 2: last_pixel follows the foreground mix
    for (const bool foreground : {true, false}) {
        for (uint8_t ai = 0; ai < 32; ++ai) {
            SCOPED_TRACE(testing::Message() << (foreground ? "foreground" : "background") << " AI mix " << int(ai));
            write(segment, ts_field::fg_mix, {fg_before, bg_before});
            set_global16("draw_flags", 0);
            if (foreground) hsmx(ai, 0);
            else hsmx(0, ai);
            const uint8_t mapped = internal_mix_of_ai[ai];
            const uint8_t fg = foreground && mapped ? mapped : fg_before;
            const uint8_t bg = !foreground && mapped ? mapped : bg_before;
            EXPECT_EQ(ts8(segment, ts_field::fg_mix), fg);
            EXPECT_EQ(ts8(segment, ts_field::bg_mix), bg);
            const uint16_t flags = (fg != 2 && fg != 0x13 ? fg_mix_flag : 0) | (bg != 5 ? bg_leave_flag : 0) |
                                   (bg != 2 ? bg_overpaint_flag : 0);
            EXPECT_EQ(draw_flags(), flags);
            EXPECT_EQ(last_pixel(), last_pixel_of[fg]);
        }
    }
}

TEST_P(Attributes, LastPixelTableCoversEveryInternalMix) {
    const auto last_pixel_of = last_pixel_of_internal_mix();
    const uint16_t segment = hinit_new();
    for (uint8_t code = 0; code < 32; ++code) {
        SCOPED_TRACE(testing::Message() << "internal mix " << int(code));
        write(segment, ts_field::fg_mix, {code});
        set_global16("last_pixel", 1 - last_pixel_of[code]);
        hsgq(0x1000);
        EXPECT_EQ(last_pixel(), last_pixel_of[code]);
    }
}

TEST_P(Attributes, LastPixelFollowsEndPointModeAndMix) {
    struct Case {
        uint16_t quality;
        uint8_t fg_ai;
        uint8_t end_point_mode;
        uint16_t last_pixel;
    };
    const Case cases[] = {
        {0x1000, 4, 2, 0}, {0x1000, 2, 2, 1}, {0x1000, 7, 2, 0}, {0x1000, 19, 2, 1}, {0x1000, 29, 2, 1},
        {0x1000, 30, 2, 0}, {0x0800, 4, 1, 1}, {0x0800, 7, 1, 1}, {0x1800, 4, 3, 1}, {0x0000, 2, 0, 0},
        {0xE7FF, 2, 0, 0},  // only bits 11 and 12 count
        {0xFFFF, 4, 3, 1},
    };
    const uint16_t segment = hinit_new();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "quality " << c.quality << ", AI mix " << int(c.fg_ai));
        // Both orders: each function recomputes from what the other left.
        hsmx(2, 5);
        hsgq(c.quality);
        hsmx(c.fg_ai, 0);
        EXPECT_EQ(ts8(segment, ts_field::end_point_mode), c.end_point_mode);
        EXPECT_EQ(last_pixel(), c.last_pixel);
        hsgq(0);
        hsmx(c.fg_ai, 0);
        hsgq(c.quality);
        EXPECT_EQ(last_pixel(), c.last_pixel);
    }
}

TEST_P(Attributes, HscmpReducesTheFunctionAndSetsItsFlag) {
    struct Case {
        uint16_t colour;
        uint8_t function;
        uint8_t stored_colour, stored_function;
        bool flag;
    };
    const Case cases[] = {
        {0x1234, 12, 0x34, 4, false}, {0x0005, 3, 5, 3, true}, {0x00FF, 0xFC, 0xFF, 4, false},
        {0x0000, 7, 0, 7, true},     {0x0000, 0, 0, 0, true},
    };
    const uint16_t segment = hinit_new();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << int(c.function));
        set_global16("draw_flags", c.flag ? area_flag : area_flag | comparison_flag);
        std::vector<uint8_t> block = words({6, c.colour, 0xFFFF});
        block.push_back(c.function);
        call(fn::HSCMP, block);
        EXPECT_EQ(ts8(segment, ts_field::cmp_colour), c.stored_colour);
        EXPECT_EQ(ts8(segment, ts_field::cmp_function), c.stored_function);
        EXPECT_EQ(draw_flags(), area_flag | (c.flag ? comparison_flag : 0));
    }
}

// The update mask reaches the mask register (Map Mask, Bit Mask) only while a graphics
// mode of the driver is in force; in text mode it is recorded, and the open applies it.
TEST_P(Attributes, HsbpStoresTheMasksAndAppliesTheUpdateMask) {
    struct Case {
        bool open;
        uint16_t update;
        uint8_t hardware_16, hardware_256;
    };
    const Case cases[] = {{false, 0x12F3, 0x03, 0xF3}, {true, 0x12F3, 0x03, 0xF3}, {true, 0x000F, 0x0F, 0x0F},
                          {true, 0xFF00, 0x00, 0x00}};
    const uint16_t segment = hinit_new();
    machine().enable_port_log(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "update " << c.update << (c.open ? "" : " in text mode"));
        if (c.open && !global8("drawing_enabled")) {
            call(fn::HOPEN, {3, 0, 0x00, 0, 0xEE});
            const uint8_t recorded = is_256() ? cases[0].hardware_256 : cases[0].hardware_16;
            EXPECT_EQ(last_mask_register_write(), recorded) << "the open applies the recorded mask";
        }
        machine().clear_port_log();
        call(fn::HSBP, words({12, c.update, 0xFFFF, 0x125A, 0, 0x3477, 0}));
        EXPECT_EQ(ts8(segment, ts_field::plane_write_mask), uint8_t(c.update));
        EXPECT_EQ(ts8(segment, ts_field::plane_mask_b), 0x5A);
        EXPECT_EQ(global8("display_mask"), 0x77);
        const uint8_t hardware = is_256() ? c.hardware_256 : c.hardware_16;
        EXPECT_EQ(back_end_plane_mask(), hardware);
        if (c.open) EXPECT_EQ(last_mask_register_write(), hardware);
        else EXPECT_EQ(last_mask_register_write(), std::nullopt);
    }
    // HINIT's reset writes it too while the mode is in force.
    machine().clear_port_log();
    hinit(segment);
    EXPECT_EQ(last_mask_register_write(), is_256() ? 0xFF : 0x0F);
}

TEST_P(Attributes, HshsClampsToTheScreenOfTheMode) {
    struct Case {
        uint16_t length;
        int16_t left, right, bottom, top;
        int16_t e_left, e_right, e_bottom, e_top;  // expected
    };
    // The cases for a screen of width w and height h.
    auto cases_for = [](int16_t w, int16_t h) -> std::vector<Case> {
        return {
            {8, -5, 5000, 300, -1, 0, int16_t(w - 1), 300, 0},
            {8, 0, 100, 5000, 0, 0, 100, int16_t(h - 1), 0},
            {8, 500, 100, 50, 60, 500, 100, 50, 60},  // an empty scissor is kept as given
            {8, -32768, 32767, 32767, -32768, 0, int16_t(w - 1), int16_t(h - 1), 0},
            {8, 10, 20, 30, 40, 10, 20, 30, 40},
            {0, 10, 20, 30, 40, 0, int16_t(w - 1), int16_t(h - 1), 0},  // length 0 restores the whole screen
            // The exact edges: the last column and row are kept, one beyond is lowered.
            {8, 0, int16_t(w - 1), int16_t(h - 1), 0, 0, int16_t(w - 1), int16_t(h - 1), 0},
            {8, -1, w, h, -1, 0, int16_t(w - 1), int16_t(h - 1), 0},
            {8, 1, int16_t(w - 2), int16_t(h - 2), 1, 1, int16_t(w - 2), int16_t(h - 2), 1},
        };
    };
    for (const uint8_t mode : {0, 1}) {
        if (is_256()) set_mode_in_force(mode);  // its back end has no mode change yet
        else call(fn::HSMODE, {2, 0, mode});
        ASSERT_EQ(global16("current_mode"), mode);
        const Screen& s = screens[mode];
        const uint16_t segment = hinit_new();
        for (const Case& c : cases_for(s.width, s.height)) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", length " << c.length << ", " << c.left << " "
                                            << c.right << " " << c.bottom << " " << c.top);
            call(fn::HSHS, words({8, 1, 2, 3, 4}));
            call(fn::HSHS, words({c.length, uint16_t(c.left), uint16_t(c.right), uint16_t(c.bottom),
                                  uint16_t(c.top)}));
            EXPECT_EQ(int16_t(ts16(segment, ts_field::scissor_left)), c.e_left);
            EXPECT_EQ(int16_t(ts16(segment, ts_field::scissor_right)), c.e_right);
            EXPECT_EQ(int16_t(ts16(segment, ts_field::scissor_bottom)), c.e_bottom);
            EXPECT_EQ(int16_t(ts16(segment, ts_field::scissor_top)), c.e_top);
        }
    }
}

TEST_P(Attributes, HscpSetsThePositionAndMarksANewFigureInAnArea) {
    hinit_new();
    for (const uint16_t before : {uint16_t(0), area_flag}) {
        set_global16("draw_flags", before);
        call(fn::HSCP, words({4, uint16_t(-3), 700}));
        EXPECT_EQ(draw_flags(), before ? area_flag | figure_flag : 0);
        const AiResult cp = call(fn::HQCP, words({4, 0, 0}));
        EXPECT_EQ(int16_t(word_at(cp.block, 2)), -3);
        EXPECT_EQ(word_at(cp.block, 4), 700);
    }
}

TEST_P(Attributes, HsyncSwitchesBuffersWithoutRecomputing) {
    const uint16_t first = hinit_new();
    call(fn::HSCP, words({4, 10, 20}));
    const uint16_t second = hinit_new();
    call(fn::HSCP, words({4, 30, 40}));
    hsmx(3, 12);
    hsgq(0x0800);
    const std::vector<uint8_t> first_before = task_state(first);

    call(fn::HSYNC, words({2, first}));
    EXPECT_EQ(global16("task_state", 2), first);
    const AiResult cp = call(fn::HQCP, words({4, 0, 0}));
    EXPECT_EQ(word_at(cp.block, 2), 10);
    EXPECT_EQ(word_at(cp.block, 4), 20);
    // The flags and last_pixel still describe the second buffer's attributes, and the
    // first buffer is as it was.
    EXPECT_EQ(draw_flags(), fg_mix_flag | bg_overpaint_flag);
    EXPECT_EQ(last_pixel(), 1);
    EXPECT_EQ(task_state(first), first_before);

    call(fn::HSYNC, words({2, second}));
    const AiResult back = call(fn::HQCP, words({4, 0, 0}));
    EXPECT_EQ(word_at(back.block, 2), 30);
    EXPECT_EQ(ts8(second, ts_field::fg_mix), 5);
}

// Calls that need a task state, each with a block that would change something.
struct NeedsTaskState {
    const char* name;
    int n;
    std::vector<uint8_t> block;
};
std::vector<NeedsTaskState> needs_task_state() {
    return {
        {"HSCP", fn::HSCP, words({4, 0x1234, 0x5678})},
        {"HQCP", fn::HQCP, words({4, 0x1234, 0x5678})},
        {"HSCOL", fn::HSCOL, words({4, 0xFFFF, 0xFFFF})},
        {"HSCOL", fn::HSCOL, words({4, 0x0009, 0x0000})},
        {"HSBCOL", fn::HSBCOL, words({4, 0x0009, 0x0000})},
        {"HSMX", fn::HSMX, words({2, 0x0303})},
        {"HSCMP", fn::HSCMP, words({6, 0x0009, 0x0000, 0x0003})},
        {"HSGQ", fn::HSGQ, words({2, 0x0800})},
        {"HSBP", fn::HSBP, words({12, 0x0003, 0, 0x0003, 0, 0x0003, 0})},
        {"HSHS", fn::HSHS, words({8, 1, 2, 3, 4})},
        {"HSHS", fn::HSHS, words({0})},
    };
}

TEST_P(Attributes, WithoutATaskStateTheCallsAreIgnored) {
    // Before any HINIT, after HINIT with segment 0, and after HSYNC to segment 0.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        if (way == 1) {
            set_global16("draw_flags", 0x0008);
            call(fn::HINIT, words({2, 0}));
            EXPECT_EQ(draw_flags(), 0);  // the drawing state is still reset
        }
        if (way == 2) {
            hinit_new();
            call(fn::HSYNC, words({2, 0}));
        }
        EXPECT_EQ(global16("task_state", 2), 0);
        set_global16("draw_flags", 0x0008);
        set_global16("last_pixel", 0);
        set_global16("default_colour_flag", 0);
        set_global8("display_mask", 0x55);
        const std::vector<uint8_t> low_memory = read(0, 0, 0x100);
        machine().enable_port_log(true);
        machine().clear_port_log();
        for (const NeedsTaskState& c : needs_task_state()) {
            SCOPED_TRACE(c.name);
            const AiResult r = call_ai(c.n, c.block);
            EXPECT_EQ(r.block, c.block);
        }
        EXPECT_EQ(read(0, 0, 0x100), low_memory) << "written through a null task state";
        EXPECT_EQ(draw_flags(), 0x0008);
        EXPECT_EQ(last_pixel(), 0);
        EXPECT_EQ(global16("default_colour_flag"), 0);
        EXPECT_EQ(global8("display_mask"), 0x55);
        EXPECT_EQ(last_mask_register_write(), std::nullopt);
    }
}

TEST_P(Attributes, QueriesAnswerWithTheirConstants) {
    struct Case {
        const char* name;
        int n;
        std::vector<uint8_t> expected;  // the block after the call; it starts as 8 bytes of 55h
    };
    const Case cases[] = {
        {"HQDPS", fn::HQDPS, {0x55, 0x55, 0xB7, 0x00, 0x00, 0x01, 0x01, 0x03}},
        {"HQCOORD", fn::HQCOORD, {0x55, 0x55, 0x00, 0x00, 0x00, 0xE0, 0x55, 0x55}},
        {"HSCOORD", fn::HSCOORD, std::vector<uint8_t>(8, 0x55)},
        {"HESC", fn::HESC, std::vector<uint8_t>(8, 0x55)},
    };
    for (const bool with_task_state : {false, true}) {
        if (with_task_state) hinit_new();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(call(c.n, std::vector<uint8_t>(8, 0x55)).block, c.expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, Attributes, ::testing::Values("PELVO-16", "PELVO256"));

}  // namespace

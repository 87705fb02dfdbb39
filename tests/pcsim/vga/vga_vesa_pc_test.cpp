// The VESA board in the standard PC: the ROM window function as callers reach it (its far
// address from the mode information), what it costs in instructions and stack, and the
// VBE functions through INT 10h.
#include <gtest/gtest.h>

#include <optional>

#include "board_variants.h"
#include "pc_fixture.h"
#include "pcsim/vga/vga.h"
#include "pcsim/vga/video_bios.h"

using namespace pcsim;

namespace {

struct WindowCase {
    uint8_t windows;
    uint16_t granularity_kb;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << int(c.windows) << " windows, " << c.granularity_kb << " KB"; }

class VesaWindowFunction : public PcFixture, public testing::WithParamInterface<WindowCase> {
protected:
    PcConfig config() override {
        vga::VesaConfig v;
        v.windows = GetParam().windows;
        v.granularity_kb = GetParam().granularity_kb;
        PcConfig c;
        c.board = vga::vesa_board(v);
        return c;
    }
    // The window function's far address from the mode information of 105h.
    FarPtr window_function() {
        Registers in = stack_registers();
        in.set_ax(0x4F01);
        in.set_cx(0x105);
        in.set_di(0x400);
        Registers out = interrupt(0x10, in);
        EXPECT_EQ(out.ax(), 0x004F);
        std::vector<uint8_t> info = read(in.es, 0x400, 16);
        return {uint16_t(info[14] | info[15] << 8), uint16_t(info[12] | info[13] << 8)};
    }
    // A far call of the window function; the instructions it ran and its stack use.
    struct Call {
        Registers out;
        uint64_t instructions;
        unsigned stack_bytes;
    };
    Call call(FarPtr f, uint16_t bx, uint16_t dx) {
        if (!stack_) stack_ = stack_registers(0x100);
        Registers in = *stack_;
        in.set_ax(0x1234);
        in.set_bx(bx);
        in.set_cx(0x5678);
        in.set_dx(dx);
        in.set_si(0x9ABC);
        in.set_di(0xDEF0);
        in.set_bp(0x1357);
        machine().probe_stack(0xF0000, 0x100000);
        uint64_t before = machine().instructions();
        Registers out = call_far(f.segment, f.offset, in);
        uint64_t ran = machine().instructions() - before;
        machine().stop_probing_stack();
        auto low = machine().lowest_stack();
        EXPECT_TRUE(low.has_value());
        unsigned bytes = low ? unsigned(in.sp() - low->sp) : 0;
        EXPECT_EQ(out.bx(), bx);
        EXPECT_EQ(out.cx(), 0x5678);
        EXPECT_EQ(out.si(), 0x9ABC);
        EXPECT_EQ(out.di(), 0xDEF0);
        EXPECT_EQ(out.bp(), 0x1357);
        EXPECT_EQ(out.sp(), in.sp());
        EXPECT_EQ(out.ds, in.ds);
        EXPECT_EQ(out.es, in.es);
        return {out, ran, bytes};
    }
    std::optional<Registers> stack_;
};

// Every bank of a 2 MB board through the window function and through 4F05h, each window,
// at this granularity; the window then reaches bank x 64 KB of video memory.
TEST_P(VesaWindowFunction, SelectsEveryBankAndReturnsThePosition) {
    const WindowCase& c = GetParam();
    FarPtr f = window_function();
    EXPECT_EQ(f, machine().window_function());
    Registers in = stack_registers();
    in.set_ax(0x4F02);
    in.set_bx(0x105);
    ASSERT_EQ(interrupt(0x10, in).ax(), 0x004F);
    vga::Vga& v = pc().vga();
    for (uint8_t window = 0; window < c.windows; ++window)
        for (uint32_t bank = 0; bank < 32; ++bank) {
            SCOPED_TRACE(testing::Message() << "window " << int(window) << " bank " << bank);
            uint16_t position = uint16_t(bank * 64 / c.granularity_kb);
            Call set = call(f, window, position);
            EXPECT_EQ(set.out.ax(), 0x004F);
            EXPECT_EQ(v.window_position(window), position);
            EXPECT_EQ(v.window_base(window), bank * 0x10000);
            Call get = call(f, uint16_t(0x0100 | window), 0xFFFF);
            EXPECT_EQ(get.out.ax(), 0x004F);
            EXPECT_EQ(get.out.dx(), position);
            // The written byte lands at bank x 64 KB (two windows: B writes, A reads).
            v.write(0xA0000 + 0x10, 1, uint8_t(bank + 1));
            uint32_t linear = bank * 0x10000 + 0x10;
            if (c.windows == 1 || window == 1) {
                ASSERT_EQ(v.plane(int(linear & 3), linear >> 2), bank + 1);
            }
            if (c.windows == 1 || window == 0) {
                v.set_plane(int(linear & 3), linear >> 2, uint8_t(0xA0 + bank));
                ASSERT_EQ(v.read(0xA0000 + 0x10, 1), 0xA0 + bank);
            }

            in.set_ax(0x4F05);
            in.set_bx(window);
            in.set_dx(uint16_t(position ^ 1));
            ASSERT_EQ(interrupt(0x10, in).ax(), 0x004F);
            EXPECT_EQ(v.window_position(window), position ^ 1);
            in.set_bx(uint16_t(0x0100 | window));
            Registers out = interrupt(0x10, in);
            EXPECT_EQ(out.dx(), position ^ 1);
        }
}

// What a bank change costs: 11 instructions and one OUT to select, 12 to query, only the
// far return address on the stack (the driver budgets 64 bytes for the routine).
TEST_P(VesaWindowFunction, CostsElevenInstructionsAndItsReturnAddress) {
    FarPtr f = window_function();
    machine().enable_port_log(true);
    Call set = call(f, 0x0000, 3);
    EXPECT_EQ(set.instructions, 11u);
    EXPECT_EQ(set.stack_bytes, Machine::window_function_stack_bytes);
    ASSERT_EQ(machine().port_log().size(), 1u);
    EXPECT_EQ(machine().port_log()[0].port, vga::port_window_a);
    EXPECT_EQ(machine().port_log()[0].size, 2);
    EXPECT_TRUE(machine().port_log()[0].out);
    machine().clear_port_log();
    Call get = call(f, 0x0100, 0);
    EXPECT_EQ(get.instructions, 12u);
    EXPECT_EQ(get.stack_bytes, Machine::window_function_stack_bytes);
    EXPECT_EQ(get.out.dx(), 3);
    // BH or BL out of range: refused, nothing written, DX as it was.
    machine().clear_port_log();
    std::vector<uint16_t> refused{0x0002, 0x0200, 0x0102, 0xFF00, 0x0080};
    if (GetParam().windows == 1) refused.push_back(0x0001);  // no window B
    for (uint16_t bx : refused) {
        Call bad = call(f, bx, 7);
        EXPECT_EQ(bad.out.ax(), 0x014F) << bx;
        EXPECT_EQ(bad.out.dx(), 7);
        EXPECT_EQ(bad.instructions, 4u);
    }
    EXPECT_TRUE(machine().port_log().empty());
    EXPECT_EQ(pc().vga().window_position(0), 3);
}

// INT 10h AX = 4F05h runs in ROM through the window function: its instructions count
// (the INT, the entry's four, the function's eleven, the IRET), it takes 10 bytes of
// stack, and the host's video BIOS never sees it.
TEST_P(VesaWindowFunction, Int10hWindowControlRunsInRom) {
    EXPECT_EQ(machine().vector(0x10), machine().vesa_video_entry());
    Registers in = stack_registers(0x100);
    in.set_ax(0x4F05);
    in.set_bx(0x0000);
    in.set_dx(5);
    pc().video_bios().enable_call_log(true);
    machine().probe_stack(0xF0000, 0x100000);
    uint64_t before = machine().instructions();
    Registers out = interrupt(0x10, in);
    uint64_t ran = machine().instructions() - before;
    machine().stop_probing_stack();
    EXPECT_EQ(out.ax(), 0x004F);
    EXPECT_EQ(pc().vga().window_position(0), 5);
    EXPECT_EQ(ran, 17u);
    ASSERT_TRUE(machine().lowest_stack().has_value());
    EXPECT_EQ(in.sp() - machine().lowest_stack()->sp, 10);
    in.set_bx(0x0100);
    out = interrupt(0x10, in);
    EXPECT_EQ(out.dx(), 5);
    in.set_bx(0x0300);
    EXPECT_EQ(interrupt(0x10, in).ax(), 0x014F);
    EXPECT_TRUE(pc().video_bios().call_log().empty());
    in.set_ax(0x4F03);
    EXPECT_EQ(interrupt(0x10, in).ax(), 0x004F) << "other functions reach the video BIOS";
    EXPECT_EQ(pc().video_bios().call_log().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VesaWindowFunction,
                         testing::Values(WindowCase{1, 64}, WindowCase{1, 16}, WindowCase{1, 4}, WindowCase{2, 64},
                                         WindowCase{2, 16}, WindowCase{2, 4}),
                         [](const auto& info) {
                             return std::to_string(info.param.windows) + "Windows" +
                                    std::to_string(info.param.granularity_kb) + "KB";
                         });

// Without a window function the mode information gives 0000:0000; 4F05h still works.
class VesaWithoutWindowFunction : public PcFixture {
protected:
    PcConfig config() override {
        PcConfig c;
        c.board = vga::vesa_board();
        c.board.vesa.window_function = false;
        return c;
    }
};

TEST_F(VesaWithoutWindowFunction, ModeInformationGivesNone) {
    Registers in = stack_registers();
    in.set_ax(0x4F01);
    in.set_cx(0x104);
    in.set_di(0x400);
    ASSERT_EQ(interrupt(0x10, in).ax(), 0x004F);
    EXPECT_EQ(read(in.es, 0x40C, 4), std::vector<uint8_t>(4, 0));
    in.set_ax(0x4F05);
    in.set_bx(0);
    in.set_dx(9);
    EXPECT_EQ(interrupt(0x10, in).ax(), 0x004F);
    EXPECT_EQ(pc().vga().window_position(0), 9);
}

// Each variant through INT 10h in the PC: the info block, then 104h set with the BIOS
// data byte the mode stands for, and 4F03h returning it.
class VesaVariantInPc : public PcFixture, public testing::WithParamInterface<BoardVariant> {
protected:
    PcConfig config() override {
        PcConfig c;
        c.board = GetParam().board;
        return c;
    }
};

TEST_P(VesaVariantInPc, InfoModeSetAndQuery) {
    const vga::BoardConfig& b = GetParam().board;
    Registers in = stack_registers();
    in.set_ax(0x4F00);
    in.set_di(0x400);
    ASSERT_EQ(interrupt(0x10, in).ax(), 0x004F);
    std::vector<uint8_t> info = read(in.es, 0x400, 20);
    EXPECT_EQ(std::string(info.begin(), info.begin() + 4), "VESA");
    EXPECT_EQ(info[4] | info[5] << 8, b.vesa.version);
    EXPECT_EQ(info[18] | info[19] << 8, int(b.memory_kb / 64));
    for (auto [mode, byte] : {std::pair{0x104, 0x6C}, {0x101, 0x69}}) {
        in.set_ax(0x4F02);
        in.set_bx(uint16_t(mode));
        ASSERT_EQ(interrupt(0x10, in).ax(), 0x004F);
        EXPECT_EQ(machine().read8(vga::bda_mode), byte);
        in.set_ax(0x4F03);
        Registers out = interrupt(0x10, in);
        EXPECT_EQ(out.ax(), 0x004F);
        EXPECT_EQ(out.bx(), mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, VesaVariantInPc, testing::ValuesIn(vesa_variants()), BoardVariantName());

}  // namespace

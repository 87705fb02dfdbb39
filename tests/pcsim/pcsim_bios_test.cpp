// pcsim's system BIOS: the data area after power-on and the small ROM services.
#include <gtest/gtest.h>

#include "pc_fixture.h"
#include "pcsim/bios.h"

using pcsim::Registers;

namespace {

// Checks the state the simulated BIOS leaves in low memory and what its interrupt services return
// in AX, ZF and CX:DX. Calls start from the fixture's stack_registers, and the tick test first
// runs a program so that there are instructions to count.
class BiosTest : public PcFixture {};

TEST_F(BiosTest, DataAreaAfterPowerOn) {
    EXPECT_EQ(machine().read16(0x410) & 0x30, 0x20);  // 80 x 25 colour
    EXPECT_EQ(machine().read16(0x413), 640);
    // The keyboard ring is empty when head and tail are equal; their address is left open.
    EXPECT_EQ(machine().read16(0x41A), machine().read16(0x41C));  // no key waiting
    EXPECT_EQ(machine().read16(0x463), 0x3D4);
}

struct ServiceCase {
    const char* name;
    uint8_t vector;
    uint16_t ax_in;
    uint16_t ax_out;
    bool zero_flag;  // expected ZF after the call
};
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class BiosServiceTest : public PcFixture, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(BiosServiceTest, Answers) {
    const ServiceCase& c = GetParam();
    Registers r = stack_registers();
    r.set_ax(c.ax_in);
    Registers out = interrupt(c.vector, r);
    EXPECT_EQ(out.ax(), c.ax_out);
    EXPECT_EQ((out.eflags & Registers::zero_flag) != 0, c.zero_flag);
}

// The equipment word 0021h contains the 20h video bits tested at 410h. Both key services give AX=0
// without a key and differ in ZF; read_key returns instead of waiting.
INSTANTIATE_TEST_SUITE_P(Services, BiosServiceTest,
                         ::testing::Values(ServiceCase{"equipment", 0x11, 0, 0x0021, false},
                                           ServiceCase{"memory", 0x12, 0, 640, false},
                                           ServiceCase{"key_status", 0x16, 0x0100, 0, true},
                                           ServiceCase{"read_key", 0x16, 0x0000, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The timer count follows the instruction count.
TEST_F(BiosTest, TickCountComesFromTheInstructionCount) {
    Registers r = stack_registers();
    // The budget ends the endless program after about three ticks' worth of instructions.
    dos().run(test_program("forever"), "", 3 * pcsim::instructions_per_tick);
    Registers out = interrupt(0x1A, r);
    // CX holds the high word: CX=0, DX=3 gives 3 ticks.
    uint32_t ticks = (uint32_t(out.cx()) << 16) | out.dx();
    EXPECT_EQ(ticks, machine().instructions() / pcsim::instructions_per_tick);
    EXPECT_GE(ticks, 3u);
}

}  // namespace

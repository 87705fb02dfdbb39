// The calling convention seen from a DOS program in pcsim: CALLCONV makes the INT 7Fh
// query and calls all 59 entries of each resident program; every register, the stack
// and the flags must come back as the convention says; with the copy resident low and
// with the copy that moved itself into upper memory.
#include <gtest/gtest.h>

#include "callconv_check.h"
#include "driver_image.h"
#include "driver_stack.h"
#include "install_fixture.h"

namespace {

using namespace install_test;

struct Placement {
    const DriverImage* image;
    bool upper;  // the PC has upper memory: the copy lives there
};

class CallingConvention : public DriverFixture, public testing::WithParamInterface<Placement> {
protected:
    uint16_t upper_memory_kb() const override { return GetParam().upper ? 64 : 0; }
};

TEST_P(CallingConvention, EveryRegisterKeptByQueryAndAllEntries) {
    const DriverImage& image = *GetParam().image;
    const Resident copy = install(image, "", image.records().back());
    EXPECT_EQ(copy.psp >= 0xA000, GetParam().upper);

    probe_driver_stack(machine(), image, copy.code);
    const pcsim::RunResult r = run_ok("CALLCONV.COM");
    const unsigned used = driver_stack_use(machine(), image, copy.segment, image.stack_top(), "CALLCONV").bytes;
    EXPECT_EQ(r.console, "CALLCONV: 130 calls, 0 with differences\r\n");
    EXPECT_EQ(r.exit_code, 0);
    for (const std::string& problem : callconv_test::check_file(read_drive_file("CALLCONV.DAT"),
                                                                image.symbol("entry_table")))
        ADD_FAILURE() << problem;
    EXPECT_GT(used, 0u) << "the AI calls never ran on the driver's stack";
    EXPECT_LE(used, stack_limit);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CallingConvention,
                         testing::Values(Placement{&pelvo16(), false}, Placement{&pelvo256(), false},
                                         Placement{&pelvo16(), true}, Placement{&pelvo256(), true}),
                         [](const auto& info) {
                             return test_name(*info.param.image) + (info.param.upper ? "InUpperMemory" : "");
                         });

}  // namespace

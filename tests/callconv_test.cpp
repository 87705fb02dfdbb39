// The calling convention seen from a DOS program in pcsim: CALLCONV makes the INT 7Fh
// query and calls all 59 entries of each resident program; every register, the stack
// and the flags must come back as the convention says.
#include <gtest/gtest.h>

#include "callconv_check.h"
#include "driver_image.h"
#include "driver_stack.h"
#include "install_fixture.h"

namespace {

using namespace install_test;

class CallingConvention : public DriverFixture, public testing::WithParamInterface<const DriverImage*> {};

TEST_P(CallingConvention, EveryRegisterKeptByQueryAndAllEntries) {
    const DriverImage& image = *GetParam();
    const pcsim::RunResult installed = run_ok(image.com());
    ASSERT_EQ(installed.end, pcsim::RunEnd::resident) << installed.console;
    const uint16_t data = uint16_t(installed.psp + 0x10);

    probe_driver_stack(machine(), image, uint16_t(data + image.code_paragraphs()));
    const pcsim::RunResult r = run_ok("CALLCONV.COM");
    const unsigned used = driver_stack_use(machine(), image, data, image.stack_top(), "CALLCONV").bytes;
    EXPECT_EQ(r.console, "CALLCONV: 130 calls, 0 with differences\r\n");
    EXPECT_EQ(r.exit_code, 0);
    for (const std::string& problem : callconv_test::check_file(read_drive_file("CALLCONV.DAT"),
                                                                image.symbol("entry_table")))
        ADD_FAILURE() << problem;
    EXPECT_GT(used, 0u) << "the AI calls never ran on the driver's stack";
    EXPECT_LE(used, stack_limit);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CallingConvention, testing::Values(&pelvo16(), &pelvo256()),
                         ProgramTestName());

}  // namespace

// DEMO.COM in pcsim: with either driver resident it draws in each mode it is given,
// gives the display back with /C and runs the whole tour without arguments, every run
// ending normally; without a driver and with a bad argument it says so. What it draws
// is the drawing functions' tests' business.
#include <gtest/gtest.h>

#include <string>

#include "pc_fixture.h"

namespace {

struct Driver {
    const char* name;
    const char* com;
    const char* args;  // the 256-colour one without the video BIOS guard, as it can be used
};
void PrintTo(const Driver& d, std::ostream* os) { *os << d.name; }
const Driver drivers[] = {{"Pelvo16", "PELVO-16.COM", ""}, {"Pelvo256", "PELVO256.COM", "/I"}};

class Demo : public PcFixture, public testing::WithParamInterface<Driver> {};

TEST_P(Demo, RunsToTheEndInEachWayOfCallingIt) {
    run_ok(dos_program(GetParam().com), GetParam().args);
    struct Case {
        const char* args;
        const char* console;
    };
    const Case cases[] = {
        {"0", "DEMO: AI mode 0\r\n"},
        {"1", "DEMO: AI mode 1\r\n"},
        {"/C", ""},
        {"1 0 /c", "DEMO: AI mode 1\r\nDEMO: AI mode 0\r\n"},
        {"/L 1", "DEMO: lines, markers and areas, AI mode 1\r\n"},
        {"0 /l", "DEMO: lines, markers and areas, AI mode 0\r\n"},
        {"/T 1", "DEMO: text, images, copies and alphanumerics, AI mode 1\r\n"},
        // the tour; no key wait in a batch
        {"", "DEMO: AI mode 0\r\nDEMO: lines, markers and areas, AI mode 0\r\n"
             "DEMO: text, images, copies and alphanumerics, AI mode 0\r\n"
             "DEMO: AI mode 1\r\nDEMO: lines, markers and areas, AI mode 1\r\n"
             "DEMO: text, images, copies and alphanumerics, AI mode 1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("DEMO ") + c.args);
        const pcsim::RunResult r = run_ok(dos_program("DEMO.COM"), c.args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.console, c.console);
        EXPECT_TRUE(dos().unknown_calls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Demo, testing::ValuesIn(drivers),
                         [](const auto& info) { return std::string(info.param.name); });

class DemoAlone : public PcFixture {};

TEST_F(DemoAlone, SaysSoWithoutADriverOrWithABadArgument) {
    pcsim::RunResult r = run_ok(dos_program("DEMO.COM"), "0");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, "No AI driver answers on INT 7Fh.\r\n");
    r = run_ok(dos_program("DEMO.COM"), "5");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.console, "usage: DEMO [/L | /T] [mode 0 to 4]... [/C]\r\n");
}

}  // namespace

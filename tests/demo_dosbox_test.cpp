// DEMO.COM in DOSBox: with each driver resident it draws in modes 0 and 1 and gives
// the display back, the batch runs to its end (the driver's removal included), and
// every command prints what it prints in pcsim.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "pc_fixture.h"

namespace {

const std::vector<std::string> driver_files = {"PELVO-16.COM", "PELVO256.COM"};
const std::vector<std::pair<std::string, std::string>> lines = {
    {"PELVO-16.COM", ""}, {"DEMO.COM", "0"}, {"DEMO.COM", "1"}, {"DEMO.COM", "/L 1"}, {"DEMO.COM", "/T 1"}, {"DEMO.COM", "/C"}, {"PELVO-16.COM", "/U"},
    {"PELVO256.COM", ""}, {"DEMO.COM", "0"}, {"DEMO.COM", "1"}, {"DEMO.COM", "/C"}, {"PELVO256.COM", "/U"},
};

class DemoInDosbox : public PcFixture {};

TEST_F(DemoInDosbox, RunsWithBothDriversAsInPcsim) {
    dosbox::Batch batch;
    for (const std::string& f : driver_files) batch.files.push_back({dos_program(f), ""});
    batch.files.push_back({dos_program("DEMO.COM"), ""});
    for (const auto& [program, args] : lines) batch.commands.push_back({args.empty() ? program : program + " " + args});
    const dosbox::Result box = dosbox::run(batch);
    ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;

    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [program, args] = lines[i];
        SCOPED_TRACE(program + " " + args);
        const pcsim::RunResult r = run_ok(dos_program(program), args);
        ASSERT_TRUE(box.commands[i].console.has_value());
        EXPECT_EQ(*box.commands[i].console, r.console);
    }
}

}  // namespace

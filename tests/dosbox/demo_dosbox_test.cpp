// DEMO.COM in DOSBox: with each driver resident it draws in modes 0 and 1 and gives
// the display back, the batch runs to its end (the driver's removal included), and
// every command prints what it prints in pcsim; the pictures it leaves on the screen are
// pcsim's, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "pc_fixture.h"
#include "scene_support.h"

namespace {

const std::vector<std::string> driver_files = {"PELVO-16.COM", "PELVO256.COM"};
const std::vector<std::pair<std::string, std::string>> lines = {
    {"PELVO-16.COM", ""}, {"DEMO.COM", "0"}, {"DEMO.COM", "1"}, {"DEMO.COM", "/L 1"}, {"DEMO.COM", "/T 1"}, {"DEMO.COM", "/C"}, {"PELVO-16.COM", "/U"},
    {"PELVO256.COM", ""}, {"DEMO.COM", "0"}, {"DEMO.COM", "1"}, {"DEMO.COM", "/L 1"}, {"DEMO.COM", "/T 1"}, {"DEMO.COM", "/C"}, {"PELVO256.COM", "/U"},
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

// The pictures SCENE can compare: DEMO leaves each on the screen and SCENE dumps the
// screen and the DAC with a script of dump steps only.  The text picture is left out (its
// characters come from the video BIOS's font, which is DOSBox's own there), and under
// PELVO256 the first one (its stripes are drawn through a partial plane mask, which
// DOSBox's 256-colour modes ignore).
struct Pictures {
    const char* label;
    const char* driver;
    std::vector<std::string> demo_args;
};
void PrintTo(const Pictures& p, std::ostream* os) { *os << p.label; }

const Pictures pictures[] = {
    {"Pelvo16", "PELVO-16.COM", {"0", "1", "/L 0", "/L 1"}},
    {"Pelvo256", "PELVO256.COM", {"/L 0", "/L 1"}},
};

class DemoPicturesInDosbox : public PcFixture, public testing::WithParamInterface<Pictures> {};

TEST_P(DemoPicturesInDosbox, AreThoseOfPcsim) {
    const Pictures& p = GetParam();
    const scene_test::CompiledScene dumps = scene_test::compile_text("pictures", "dump screen\ndump dac\n");
    scene_test::write_script_file(dumps, drive());
    dosbox::Batch batch;
    batch.files = {{dos_program(p.driver), ""}, {dos_program("DEMO.COM"), ""}, {dos_program("SCENE.COM"), ""},
                   {drive() / dumps.script_file, dumps.script_file}};
    batch.commands = {{p.driver, false}};
    run_ok(dos_program(p.driver), "");
    std::vector<std::string> dump_files;
    for (const std::string& args : p.demo_args) {
        const std::string dump_file = "P" + std::to_string(dump_files.size()) + ".DMP";
        const std::string scene_args = dumps.script_file + " " + dump_file;
        batch.commands.push_back({"DEMO.COM " + args, false});
        batch.commands.push_back({"SCENE.COM " + scene_args, false});
        run_ok(dos_program("DEMO.COM"), args);
        run_ok(dos_program("SCENE.COM"), scene_args);
        dump_files.push_back(dump_file);
    }
    const dosbox::Result box = dosbox::run(batch);
    ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;
    for (size_t i = 0; i < dump_files.size(); ++i) {
        SCOPED_TRACE("DEMO " + p.demo_args[i]);
        const auto file = box.files.find(dump_files[i]);
        ASSERT_NE(file, box.files.end()) << dump_files[i] << " not written in DOSBox";
        const std::vector<scene::Dump> in_pcsim = scene::read_dumps(read_drive_file(dump_files[i]));
        const std::vector<scene::Dump> in_dosbox = scene::read_dumps(file->second);
        ASSERT_EQ(in_pcsim.size(), 2u);
        ASSERT_EQ(in_dosbox.size(), 2u);
        for (size_t d = 0; d < 2; ++d) EXPECT_EQ(scene::difference(in_pcsim[d], in_dosbox[d]), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DemoPicturesInDosbox, testing::ValuesIn(pictures),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

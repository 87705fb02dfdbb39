// Every run of a scene of tests/scenes (see scene_runs) gives the same dumps in DOSBox as in pcsim, byte for byte,
// wherever DOSBox can confirm them (see confirmable_dumps): on the project's machine (the board family's), on
// DOSBox's default machine (VBE 2.0), and a few scenes on its VBE 1.2 machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dosbox/runner.h"
#include "scene_support.h"

namespace {

using namespace scene_test;
namespace fs = std::filesystem;

class SceneDosbox : public SceneFixture {
protected:
    void same_dumps_as_pcsim(dosbox::Machine machine) {
        const CompiledScene scene = compile_run(GetParam());
        const std::vector<scene::Dump> in_pcsim = run_in_pcsim(scene);

        // The script goes onto DOSBox's drive from pcsim's, where it was just written.
        dosbox::Batch batch;
        batch.machine = machine;
        batch.files = {{dos_program(scene.program), ""}, {dos_program("SCENE.COM"), ""},
                       {drive() / scene.script_file, scene.script_file}};
        batch.commands = {{scene.program, true}, {"SCENE.COM " + scene.command_tail(), false}};
        const dosbox::Result box = dosbox::run(batch);
        ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;
        const auto file = box.files.find(scene.dump_file);
        ASSERT_NE(file, box.files.end()) << scene.dump_file << " not written in DOSBox";
        const std::vector<scene::Dump> in_dosbox = scene::read_dumps(file->second);

        const std::vector<bool> confirmable = confirmable_dumps(scene);
        ASSERT_EQ(in_dosbox.size(), confirmable.size());
        ASSERT_EQ(in_pcsim.size(), confirmable.size());
        for (size_t i = 0; i < confirmable.size(); ++i) {
            if (!confirmable[i]) continue;
            const std::string diff = scene::difference(in_pcsim[i], in_dosbox[i]);
            EXPECT_EQ(diff, "") << "line " << in_pcsim[i].line << ", dump " << scene::to_string(in_pcsim[i].kind)
                                << ": pcsim differs from DOSBox's " << dosbox::to_string(machine) << " machine";
        }
    }
};

TEST_P(SceneDosbox, SameDumpsAsPcsim) { same_dumps_as_pcsim(dosbox::Machine::configured); }

class SceneDosboxVesa : public SceneDosbox {};

TEST_P(SceneDosboxVesa, SameDumpsOnTheDefaultMachine) { same_dumps_as_pcsim(dosbox::Machine::vesa); }

class SceneDosboxVbe12 : public SceneDosbox {};

TEST_P(SceneDosboxVbe12, SameDumpsOnTheVbe12Machine) { same_dumps_as_pcsim(dosbox::Machine::vesa_vbe12); }

// Scenes of each program and AI mode for the VBE 1.2 machine, whose windows and modes are
// those of the default machine behind an older BIOS.
std::vector<SceneRun> vbe12_runs() {
    const std::vector<std::string> scenes = {"copy", "images", "lines", "open1", "text16", "copy256", "image256", "text256"};
    std::vector<SceneRun> runs;
    for (const SceneRun& run : scene_runs())
        if (std::find(scenes.begin(), scenes.end(), run.scene) != scenes.end()) runs.push_back(run);
    return runs;
}

const auto run_name = [](const auto& info) { return info.param.name(); };
INSTANTIATE_TEST_SUITE_P(Scenes, SceneDosbox, testing::ValuesIn(scene_runs()), run_name);
INSTANTIATE_TEST_SUITE_P(Scenes, SceneDosboxVesa, testing::ValuesIn(scene_runs()), run_name);
INSTANTIATE_TEST_SUITE_P(Scenes, SceneDosboxVbe12, testing::ValuesIn(vbe12_runs()), run_name);

}  // namespace

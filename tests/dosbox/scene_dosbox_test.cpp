// Every run of a scene of tests/scenes (see scene_runs) gives the same dumps in DOSBox as in pcsim, byte for byte,
// wherever DOSBox can confirm them (see confirmable_dumps): on the project's machine (the board family's), on
// DOSBox's default machine (VBE 2.0), and a few scenes on its VBE 1.2 machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dosbox/runner.h"
#include "scene_dosbox.h"

namespace {

using namespace scene_test;
namespace fs = std::filesystem;

class SceneDosbox : public SceneDosboxFixture {
protected:
    void same_dumps_as_pcsim(dosbox::Machine machine) {
        const CompiledScene scene = compile_run(GetParam());
        const std::vector<scene::Dump> in_pcsim = run_in_pcsim(scene);

        expect_dosbox_confirms(scene, in_pcsim, machine);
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

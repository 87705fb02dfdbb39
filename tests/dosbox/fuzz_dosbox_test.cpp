// A fuzz sequence as a scene script gives the same screens in DOSBox as in pcsim,
// wherever DOSBox can confirm them: the random calls cross-check both platforms where
// the hand-written scenes do not go.
#include <gtest/gtest.h>

#include <sstream>

#include "dosbox/runner.h"
#include "fuzz/fuzz.h"
#include "scene_dosbox.h"

namespace {

using namespace scene_test;

// The scene of `calls` calls of seed `seed` with a screen dump after every 40th.
std::string fuzz_scene(const fuzz::Target& target, uint64_t seed, int calls) {
    const fuzz::Harness harness(PELVO_DOS_DIR, target);
    fuzz::Generator generator(seed, target, harness.places(), true);
    std::vector<fuzz::Call> sequence;
    for (int i = 0; i < calls; ++i) sequence.push_back(generator.next());
    std::istringstream in(fuzz::to_scene(PELVO_DOS_DIR, target, seed, sequence, {"none", "cross-check"}));
    std::string text, line;
    for (int n = 0; std::getline(in, line);) {
        text += line + "\n";
        if (line.rfind("call ", 0) == 0 && ++n % 40 == 0) text += "dump screen\n";
    }
    return text;
}

class FuzzDosbox : public SceneDosboxFixture {
protected:
    void same_screens(const fuzz::Target& target, const std::string& name) {
        const CompiledScene scene = compile_text(name, fuzz_scene(target, 2, 400));
        const std::vector<scene::Dump> in_pcsim = run_in_pcsim(scene);
        expect_dosbox_confirms(scene, in_pcsim);
    }
};

TEST_F(FuzzDosbox, Pelvo16SameScreens) { same_screens({"PELVO-16", 1024}, "FUZZ16"); }
TEST_F(FuzzDosbox, Pelvo256SameScreens) { same_screens({"PELVO256", 1024}, "FUZZ256"); }

}  // namespace

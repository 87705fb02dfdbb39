// Every scene of tests/scenes runs to its end in pcsim under its program, with one dump
// record per dump step.
#include <gtest/gtest.h>

#include "scene_support.h"

namespace {

using namespace scene_test;

class Scene : public SceneFixture {};

TEST_P(Scene, RunsToTheEndInPcsim) {
    const CompiledScene scene = compile_scene(GetParam());
    const std::vector<scene::Dump> dumps = run_in_pcsim(scene);
    const std::vector<const scene::Step*> steps = scene.dumps();
    ASSERT_EQ(dumps.size(), steps.size());
    for (size_t i = 0; i < dumps.size(); ++i) {
        EXPECT_EQ(dumps[i].line, steps[i]->line);
        EXPECT_EQ(dumps[i].kind, steps[i]->arg) << "line " << dumps[i].line;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Scene, testing::ValuesIn(scene_names()),
                         [](const auto& info) { return info.param; });

}  // namespace

// The short fuzz run: a fixed seed of random AI calls for each program on each board,
// every call checked (faults, hangs, stray writes, over-reads of the block, registers,
// the driver's stack under timer interrupts, its code and constants, video memory past
// the screen); and the scene script a failure is printed as.
#include <gtest/gtest.h>

#include "fuzz/fuzz.h"
#include "scene/compiler.h"

namespace {

// Calls per seed: a few thousand per program over its boards (the family's two, two VESA
// layouts), a few seconds each.
constexpr uint64_t short_run_calls = 1500;

std::string test_name(const fuzz::Target& t) {
    return (t.program == "PELVO256" ? std::string("Pelvo256") : std::string("Pelvo16")) + (t.vesa ? "Vesa" : "") +
           "Board" + std::to_string(t.board_kb) + "K" +
           (t.vesa ? "_" + std::to_string(t.windows) + "Windows" + std::to_string(t.granularity_kb) + "K" : "") +
           (t.upper_memory ? "InUpperMemory" : "");
}

// A VESA board in DOSBox's layout (2 MB, one window, 64 KB granularity) and one with two
// windows of 4 KB granularity and 1 MB.
fuzz::Target vesa(const char* program, unsigned board_kb, unsigned windows, unsigned granularity_kb) {
    fuzz::Target t{program, board_kb};
    t.vesa = true, t.windows = windows, t.granularity_kb = granularity_kb;
    return t;
}

// The family's 1 MB board, the driver in upper memory.
fuzz::Target in_upper_memory(const char* program) {
    fuzz::Target t{program, 1024};
    t.upper_memory = true;
    return t;
}

class ShortRun : public testing::TestWithParam<fuzz::Target> {};

TEST_P(ShortRun, NoCallFails) {
    const fuzz::Target target = GetParam();
    const uint64_t seed = 1;
    const fuzz::SeedRun run = fuzz::run_seed(PELVO_DOS_DIR, target, seed, short_run_calls);
    if (run.failure) {
        const auto shortest = fuzz::shrink(PELVO_DOS_DIR, target, seed, run.calls, run.failure->kind, 200, 60);
        ADD_FAILURE() << "call " << run.calls.size() << ": " << run.failure->kind << ": " << run.failure->message
                      << "\nshortest sequence as a scene:\n"
                      << fuzz::to_scene(PELVO_DOS_DIR, target, seed, shortest, *run.failure);
    }
    EXPECT_GT(run.stats.timer_interrupts, 0u) << "the timer interrupted no call";
    EXPECT_LE(run.stats.deepest_stack, 512u) << run.stats.deepest_where;
    std::printf("%s: %llu calls, deepest driver stack with interrupts %u bytes (%s)\n", target.name().c_str(),
                (unsigned long long)run.stats.calls, run.stats.deepest_stack, run.stats.deepest_where.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fuzz, ShortRun,
                         testing::Values(fuzz::Target{"PELVO-16", 1024}, fuzz::Target{"PELVO-16", 512},
                                         fuzz::Target{"PELVO256", 1024}, fuzz::Target{"PELVO256", 512},
                                         vesa("PELVO-16", 2048, 1, 64), vesa("PELVO-16", 1024, 2, 4),
                                         vesa("PELVO256", 2048, 1, 64), vesa("PELVO256", 1024, 2, 4),
                                         in_upper_memory("PELVO-16"), in_upper_memory("PELVO256")),
                         [](const auto& info) { return test_name(info.param); });

// A failure's sequence is printed as a scene script; the scene compiler must take it
// whatever values the generator chose (pointers, segments, sloppy lengths, tails).
TEST(FuzzScene, GeneratedCallsCompileAsAScene) {
    for (const fuzz::Target& target : {fuzz::Target{"PELVO-16", 1024}, fuzz::Target{"PELVO256", 512}}) {
        const fuzz::Harness harness(PELVO_DOS_DIR, target);
        fuzz::Generator generator(7, target, harness.places());
        std::vector<fuzz::Call> calls;
        for (int i = 0; i < 3000; ++i) calls.push_back(generator.next());
        const std::string text = fuzz::to_scene(PELVO_DOS_DIR, target, 7, calls, {"none", "a test"});
        try {
            const scene::Script script = scene::read_script(scene::compile(text));
            size_t call_steps = 0;
            for (const scene::Step& step : script.steps) call_steps += step.kind == scene::step_call;
            EXPECT_EQ(call_steps, calls.size()) << target.name();
        } catch (const std::exception& e) {
            ADD_FAILURE() << target.name() << ": " << e.what();
        }
    }
}

}  // namespace

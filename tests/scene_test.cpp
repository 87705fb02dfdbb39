// Every run of a scene of tests/scenes goes to its end in pcsim, with one dump record per
// dump step, and gives the dumps of its stored reference (see reference_runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "pcsim/vga/vga.h"
#include "driver_image.h"
#include "driver_stack.h"
#include "scene_support.h"

namespace {

using namespace scene_test;

class SceneReference : public SceneFixture {};

// The dumps of the driver as it was when the reference was last renewed (on purpose, by
// scripts/scene-reference.sh, after a person looked at the pictures of what changed).
TEST_P(SceneReference, SameDumpsAsTheStoredReference) {
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_run(GetParam()));
    EXPECT_EQ(compare_with_reference(GetParam(), dumps), "") << "in " << reference_file(GetParam());
}

// A reference file for every run and none for a run that is no more.
TEST(SceneReferenceFiles, OneForEachRun) {
    std::set<std::filesystem::path> wanted, found;
    for (const SceneRun& run : reference_runs()) wanted.insert(reference_file(run));
    const std::filesystem::path folder = reference_file(reference_runs().front()).parent_path();
    for (const auto& e : std::filesystem::directory_iterator(folder)) found.insert(e.path());
    for (const auto& path : found) EXPECT_TRUE(wanted.count(path)) << path << " belongs to no run";
    for (const auto& path : wanted) EXPECT_TRUE(found.count(path)) << path << " is missing";
}

class Scene : public SceneFixture {};

// With the timer's interrupt arriving every 997 instructions the run gives the same
// dumps, and the driver's stack holds the interrupts that come while it is in use (its
// own use within the limit, with the interrupts within its 512 bytes).
TEST_P(Scene, SameDumpsUnderTheTimer) {
    const CompiledScene scene = compile_run(GetParam());
    const std::vector<scene::Dump> plain = run_in_pcsim(scene);
    pc().reboot();
    machine().enable_timer(997);
    const DriverImage& image = driver_image(scene.packed() ? "PELVO256" : "PELVO-16");
    uint16_t data = 0;
    const std::vector<scene::Dump> timed = run_in_pcsim(scene, [&](const pcsim::RunResult& driver) {
        data = uint16_t(driver.psp + 0x10);
        probe_driver_stack(machine(), image, uint16_t(data + image.code_paragraphs()));
        machine().watch_stack(data);
    });
    const std::string what = "scene " + scene.name;
    EXPECT_LE(driver_stack_use(machine(), image, data, image.stack_top(), what).bytes, stack_limit);
    const InterruptStackUse use = driver_stack_with_interrupts(machine(), image, image.stack_top(), what);
    EXPECT_GT(machine().stack_low().interrupts, 0u) << "no interrupt on the driver's stack";
    EXPECT_LE(use.taken, 512u);
    EXPECT_LE(use.possible, 512u);
    ASSERT_EQ(timed.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(scene::difference(timed[i], plain[i]), "") << "dump " << i;
}

// SCENE reads the screen through the read map, read mode 0 and the read bank, and must
// leave them and the bank register as it found them: the driver keeps a record of the
// bank and relies on its rest state.  After a dump, an exclusive-or fill (which reads
// the latches) and the registers must be what they are without the dump.
class SceneDump : public SceneFixture {
protected:
    // The registers the driver keeps at rest, the bank register and all four planes of
    // the 1024 x 768 screen.
    std::vector<uint8_t> display_state() {
        const pcsim::vga::Vga& vga = pc().vga();
        std::vector<uint8_t> state{vga.bank_register()};
        for (uint8_t i = 0; i <= 8; ++i) state.push_back(vga.gc(i));
        for (uint8_t i = 0; i <= 4; ++i) state.push_back(vga.seq(i));
        for (int p = 0; p < 4; ++p)
            for (uint32_t offset = 0; offset < 128 * 768; ++offset) state.push_back(vga.plane(p, offset));
        return state;
    }
};

TEST_F(SceneDump, HoldsThePlanesOfTheVisibleScreen) {
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_text(
        "planes", "buffer ts size=183\ncall HOPEN flags=0 mode=0\ncall HINIT segment=@ts\n"
                  "call HSCOL colour=5\ncall HRECT x=3 y=500 width=300 height=30\n"
                  "call HSCOL colour=10\ncall HRECT x=700 y=0 width=30 height=768\ndump screen\n"));
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].planes, 4);
    EXPECT_EQ(dumps[0].row_bytes, 128);
    EXPECT_EQ(dumps[0].rows, 768);
    const std::vector<uint8_t> state = display_state();
    EXPECT_TRUE(std::equal(dumps[0].bytes.begin(), dumps[0].bytes.end(), state.end() - 4 * 128 * 768));
}

TEST_F(SceneDump, LeavesTheDriversRegistersAndBankAsTheyWere) {
    const std::string start =
        "buffer ts size=183\n"
        "call HOPEN flags=0 mode=0\n"
        "call HINIT segment=@ts\n"
        "call HSCOL colour=6\n"
        "call HRECT x=0 y=600 width=64 height=20\n"   // bank 1
        "call HSCOL colour=9\n"
        "call HRECT x=0 y=0 width=64 height=20\n";    // bank 0, the bank the driver records
    const std::string rest =
        "call HSMX foreground_mix=4 background_mix=5\n"
        "call HSCOL colour=15\n"
        "call HRECT x=8 y=4 width=40 height=10\n"
        "call HSMX foreground_mix=2 background_mix=5\n"
        "call HRECT x=8 y=604 width=40 height=10\n";
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_text("dumped", start + "dump screen\n" + rest));
    const std::vector<uint8_t> with_dump = display_state();
    ASSERT_EQ(dumps.size(), 1u);
    run_in_pcsim(compile_text("plain", start + rest));
    EXPECT_TRUE(with_dump == display_state());
}

// SCENE's refusals: each ends the run with exit code 1 and one line naming the fault.
struct Refusal {
    const char* label;
    bool install;         // the driver resident first
    size_t script_bytes;  // of the compiled scene below written as S.SCN (0: no file)
    const char* console;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

const Refusal refusals[] = {
    {"NoDriver", false, 1000, "SCENE: no AI driver answers on INT 7Fh\r\n"},
    {"NoScript", true, 0, "SCENE: cannot open the script S.SCN\r\n"},
    {"CutInsideTheHeader", true, 3, "SCENE: script file ends early\r\n"},
    {"CutInsideAStep", true, 20, "SCENE: line 2: script file ends early\r\n"},
};

class SceneRefusal : public PcFixture, public testing::WithParamInterface<Refusal> {};

TEST_P(SceneRefusal, NamesTheFault) {
    const Refusal& r = GetParam();
    const CompiledScene scene = compile_text("s", "buffer ts size=183\ncall HSCOL colour=1\ncall HSCOL colour=2\n");
    if (r.script_bytes) {
        std::ofstream out(drive() / "S.SCN", std::ios::binary);
        out.write(reinterpret_cast<const char*>(scene.script.data()),
                  std::streamsize(std::min(r.script_bytes, scene.script.size())));
    }
    if (r.install) run_ok(dos_program("PELVO-16.COM"), "");
    const pcsim::RunResult result = run(dos_program("SCENE.COM"), "S.SCN S.DMP");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, r.console);
}

// SNAP, the dump client of dosbox-run --picture, needs no driver: in the text mode it
// writes the mode (BIOS mode 3, GC 06h with bit 0 clear), the DAC and the screen.
TEST_F(PcFixture, SnapDumpsModeDacAndScreenWithoutADriver) {
    const pcsim::RunResult result = run(dos_program("SNAP.COM"), "M.DMP");
    EXPECT_EQ(result.exit_code, 0) << result.console;
    std::ifstream in(drive() / "M.DMP", std::ios::binary);
    const std::vector<scene::Dump> dumps = scene::read_dumps(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].kind, scene::dump_mode);
    EXPECT_EQ(dumps[0].bytes, (std::vector<uint8_t>{3, pc().vga().gc(6)}));
    EXPECT_EQ(dumps[0].bytes[1] & 1, 0);  // alphanumeric
    EXPECT_EQ(dumps[1].kind, scene::dump_dac);
    EXPECT_EQ(dumps[2].kind, scene::dump_screen);
}

TEST_F(SceneDump, ModeShowsTheGraphicsModeInForce) {
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_text("mode", "call HOPEN flags=0 mode=1\ndump mode\n"));
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].bytes, (std::vector<uint8_t>{machine().read8(0x449), pc().vga().gc(6)}));
    EXPECT_EQ(dumps[0].bytes[1] & 1, 1);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SceneRefusal, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Scenes, SceneReference, testing::ValuesIn(reference_runs()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(Scenes, Scene, testing::ValuesIn(scene_runs()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace

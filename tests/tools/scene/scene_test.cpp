// Every run of a scene of tests/scenes goes to its end in pcsim, with one dump record per
// dump step, and gives the dumps of its stored reference (see reference_runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "board_variants.h"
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
    if (!renewal_folder().empty()) return renew_reference(GetParam(), dumps, renewal_folder());
    EXPECT_EQ(compare_with_reference(GetParam(), dumps), "") << "in " << reference_file(GetParam());
}

// The same dumps from the copy that moved itself into upper memory.
TEST_P(SceneReference, SameDumpsFromTheCopyInUpperMemory) {
    if (!renewal_folder().empty()) return;
    upper_kb_ = 64;
    TearDown();
    SetUp();
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_run(GetParam()), [](const pcsim::RunResult& driver) {
        EXPECT_EQ(driver.end, pcsim::RunEnd::exited) << "the driver did not move into upper memory";
    });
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
        data = DriverImage::resident_data(driver.psp);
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

// On pcsim's VESA board every reference run gives the dumps of the family's 1 MB board
// (its stored reference): on one window with 64 KB granularity (DOSBox's layout) and on
// two windows with 4 KB granularity; a few scenes on the other variants.  PELVO256 on a
// 512 KB board serves AI mode 1 at 640 x 480 as on the family's 512 KB board, so there
// its dumps are compared with that board's.  Without a window function SCENE moves the
// window through INT 10h 4F05h, which the guard swallows while the adapter is open: the
// driver is installed without it there (/I).
struct VesaRun {
    SceneRun run;
    BoardVariant board;
    std::string name() const { return run.name() + "_" + board.name; }
};
void PrintTo(const VesaRun& r, std::ostream* os) { *os << r.name(); }

std::vector<VesaRun> vesa_runs() {
    std::vector<VesaRun> runs;
    for (const BoardVariant& board : {vesa_dosbox, vesa_two_windows_4kb})
        for (const SceneRun& run : reference_runs()) runs.push_back({run, board});
    const std::vector<std::string> scenes = {"copy",    "images",   "images0", "lines",  "reopen",
                                             "text16", "copy256", "image256", "text256", "open256"};
    for (const BoardVariant& board : vesa_variants()) {
        if (board.name == std::string(vesa_dosbox.name) || board.name == std::string(vesa_two_windows_4kb.name)) continue;
        for (const SceneRun& run : reference_runs())
            if (std::find(scenes.begin(), scenes.end(), run.scene) != scenes.end()) runs.push_back({run, board});
    }
    return runs;
}

class SceneOnVesa : public SceneRunner, public testing::WithParamInterface<VesaRun> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().board.board;
        return c;
    }
};

TEST_P(SceneOnVesa, SameDumpsAsTheFamilyBoard) {
    const VesaRun& v = GetParam();
    if (!v.board.board.vesa.window_function) driver_switches = "/I";
    const CompiledScene scene = compile_run(v.run);
    const std::vector<scene::Dump> dumps = run_in_pcsim(scene, [](const pcsim::RunResult& driver) {
        EXPECT_NE(driver.console.find("VESA BIOS"), std::string::npos) << driver.console;
    });
    if (v.run.packed && v.board.board.memory_kb < 1024) {
        boot({.board = family_512kb.board});
        const std::vector<scene::Dump> family = run_in_pcsim(scene);
        ASSERT_EQ(dumps.size(), family.size());
        for (size_t i = 0; i < dumps.size(); ++i)
            EXPECT_EQ(scene::difference(dumps[i], family[i]), "") << "dump " << i << " differs from the 512 KB family board";
        return;
    }
    EXPECT_EQ(compare_with_reference(v.run, dumps), "") << "in " << reference_file(v.run);
}

// SCENE reads the screen through the read map, read mode 0 and the read bank, and must
// leave them and the bank register (the window positions of a VESA board) as it found
// them: the driver keeps a record of the bank and relies on its rest state.  After a
// dump, an exclusive-or fill (which reads the latches) and the registers must be what
// they are without the dump.
class SceneDump : public SceneRunner, public testing::WithParamInterface<BoardVariant> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().board;
        return c;
    }
    // The registers the driver keeps at rest, the bank register, the window positions
    // and all four planes of the 1024 x 768 screen.
    std::vector<uint8_t> display_state() {
        const pcsim::vga::Vga& vga = pc().vga();
        std::vector<uint8_t> state{vga.bank_register()};
        for (int w = 0; w < 2; ++w) state.push_back(uint8_t(vga.window_position(w))), state.push_back(uint8_t(vga.window_position(w) >> 8));
        for (uint8_t i = 0; i <= 8; ++i) state.push_back(vga.gc(i));
        for (uint8_t i = 0; i <= 4; ++i) state.push_back(vga.seq(i));
        for (int p = 0; p < 4; ++p)
            for (uint32_t offset = 0; offset < 128 * 768; ++offset) state.push_back(vga.plane(p, offset));
        return state;
    }
};

TEST_P(SceneDump, HoldsThePlanesOfTheVisibleScreen) {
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

TEST_P(SceneDump, LeavesTheDriversRegistersAndBankAsTheyWere) {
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

TEST_P(SceneDump, ModeShowsTheGraphicsModeInForce) {
    const std::vector<scene::Dump> dumps = run_in_pcsim(compile_text("mode", "call HOPEN flags=0 mode=1\ndump mode\n"));
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].bytes, (std::vector<uint8_t>{machine().read8(0x449), pc().vga().gc(6)}));
    EXPECT_EQ(dumps[0].bytes[1] & 1, 1);
}

// On a VESA board without a window function SCENE would move the window through INT 10h
// 4F05h, which the guard swallows while the adapter is open: a dump of a VESA mode ends
// the run there, one of BIOS mode 12h (no window) does not.  SCENE started while the
// adapter is open cannot ask the VBE for the windows at all: it refuses a screen past
// the first 64 KB rather than dump one 64 KB over and over.
class SceneWithoutWindowFunction : public SceneRunner {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = vesa_variant(1, 4, 1024, 0x0200, false);
        return c;
    }
};

class SceneUnderAnOpenAdapter : public SceneRunner {
protected:
    pcsim::PcConfig config() override { return {.board = vesa_dosbox.board}; }
};

TEST_F(SceneUnderAnOpenAdapter, RefusesAScreenPastTheFirst64KB) {
    const CompiledScene open = compile_text("open", "call HOPEN flags=0 mode=0\n");
    write_script_file(open, drive());
    run_ok(dos_program("PELVO256.COM"), "");
    EXPECT_EQ(run(dos_program("SCENE.COM"), open.command_tail()).console, open.summary());
    const CompiledScene dump = compile_text("dump", "dump screen\n");
    write_script_file(dump, drive());
    const pcsim::RunResult r = run(dos_program("SCENE.COM"), dump.command_tail());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, "SCENE: line 1: no video window known for the screen\r\n");
}

TEST_F(SceneWithoutWindowFunction, RefusesADumpItCannotReadUnderTheGuard) {
    const CompiledScene scene = compile_text("nowin", "buffer ts size=183\ncall HOPEN flags=0 mode=1\ncall HINIT segment=@ts\n"
                                                      "dump screen\ncall HOPEN flags=0 mode=0\ndump screen\n");
    write_script_file(scene, drive());
    run_ok(dos_program("PELVO-16.COM"), "");
    const pcsim::RunResult r = run(dos_program("SCENE.COM"), scene.command_tail());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, "SCENE: line 6: cannot move the video window (no window function, 4F05h refused)\r\n");
    EXPECT_EQ(scene::read_dumps(read_drive_file(scene.dump_file)).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SceneRefusal, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Boards, SceneDump, testing::Values(family_1mb, vesa_dosbox, vesa_two_windows_4kb),
                         BoardVariantName());
INSTANTIATE_TEST_SUITE_P(Scenes, SceneOnVesa, testing::ValuesIn(vesa_runs()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(Scenes, SceneReference, testing::ValuesIn(reference_runs()),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(Scenes, Scene, testing::ValuesIn(scene_runs()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace

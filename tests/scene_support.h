// The scene scripts of tests/scenes: finding and compiling them, running them in pcsim,
// and what of their dumps DOSBox can confirm.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc_fixture.h"
#include "scene/compiler.h"

namespace scene_test {

// The stems of tests/scenes/*.scene, sorted ("rect" for rect.scene).  A scene whose
// stem ends in "256" is written for PELVO256, every other for PELVO-16.
std::vector<std::string> scene_names();

// One run of a scene.  Every scene runs under PELVO256 on the 1 MB board twice: as
// written and with its modes swapped (AI mode 1 where it asks for 0 and 0 where it asks
// for 1), so that each of its drawings is seen at 1024 x 768 and at 640 x 480; a scene
// written for PELVO-16 also runs under it as written.  For the comparisons with DOSBox
// (scene_runs) a PELVO-16 scene's plane masks are FFh under PELVO256 (its 0Fh means
// every plane there; DOSBox confirms only FFh); against the stored reference, which
// pcsim alone makes (reference_runs), they stay as written.
struct SceneRun {
    std::string scene;
    bool packed = false;         // under PELVO256, else PELVO-16
    bool modes_swapped = false;  // every HOPEN and HSMODE mode with bit 0 flipped
    bool full_masks = false;     // every HSBP update mask FFh
    // The test's name: "lines" as written, "lines_256" and "lines256" under PELVO256,
    // "lines_256_modes_swapped", "lines256_modes_swapped".
    std::string name() const;
};
std::vector<SceneRun> scene_runs();
std::vector<SceneRun> reference_runs();
inline void PrintTo(const SceneRun& run, std::ostream* os) { *os << run.name(); }

// A scene compiled for a run: the binary script, its 8.3 file names and its steps.
struct CompiledScene {
    std::string name;
    std::vector<uint8_t> script;
    std::string script_file;  // "RECT.SCN"
    std::string dump_file;    // "RECT.DMP"
    scene::Script steps;
    std::vector<const scene::Step*> dumps() const;
    // The command line that runs it, and the console line SCENE ends with.
    std::string command_tail() const { return script_file + " " + dump_file; }
    std::string summary() const;
    // The driver program it runs under: "PELVO-16.COM" or "PELVO256.COM".
    std::string program;
    bool packed() const { return program == "PELVO256.COM"; }
};
CompiledScene compile_run(const SceneRun& run);
// Writes its script into `folder` under its script file name.
void write_script_file(const CompiledScene& scene, const std::filesystem::path& folder);
// A scene given as text (`name` at most 8 letters, for its file names), under the
// program its name is written for.
CompiledScene compile_text(const std::string& name, const std::string& text);

// Whether DOSBox confirms each dump of the scene, in dump order: blocks and buffers
// always; the screen and the DAC after an erasing HOPEN (and mode changes after it); the
// DAC, the text buffer and the cursor while a text screen the scene made (textscreen)
// is shown, also when HCLOSE gives back the one found at the first HOPEN.  Under PELVO256
// the screen is not confirmed after a plane mask other than FFh until the next erasing
// HOPEN made with the mask FFh again (the mask stays in force across HOPEN; HSBP, HINIT
// and HSMODE set it): DOSBox's 256-colour modes write video memory without the plane mask.
std::vector<bool> confirmable_dumps(const CompiledScene& scene);

// The stored reference of every reference run's dumps: tests/scenes/reference/NAME.txt
// for the run's name, one line per dump (see scene/reference.h).
std::filesystem::path reference_file(const SceneRun& run);
// Where the run's dumps differ from its stored reference, one fault a line, "" when they
// are the reference.
std::string compare_with_reference(const SceneRun& run, const std::vector<scene::Dump>& dumps);
// The folder named by the environment variable PELVO_RENEW_REFERENCE, "" without it:
// the reference runs then write the reference anew (scripts/scene-reference.sh).
std::string renewal_folder();
// Writes the run's reference file anew from the dumps; when any dump changed, the dump
// file goes into `folder` as NAME.DMP and every changed screen as NAME_line<N>.png, for
// a person to look at.
void renew_reference(const SceneRun& run, const std::vector<scene::Dump>& dumps, const std::filesystem::path& folder);

// Runs scenes in pcsim.
class SceneRunner : public PcFixture {
protected:
    // Writes the scene's script onto pcsim's drive, installs its program (with
    // `driver_switches`) and runs SCENE; returns the dumps (failing the test when the run
    // does not end as it should or its dumps are not one for each dump step, with its
    // line and kind).  `installed`, if given, is called with the driver's run before
    // SCENE starts.
    std::vector<scene::Dump> run_in_pcsim(const CompiledScene& scene,
                                          const std::function<void(const pcsim::RunResult&)>& installed = {});
    std::string driver_switches;

    // Upper memory of the PC (the driver then moves its resident part there); takes
    // effect at the next SetUp.
    uint16_t upper_memory_kb() const override { return upper_kb_; }
    uint16_t upper_kb_ = 0;
};

// One test per scene, named by it.
class SceneFixture : public SceneRunner, public testing::WithParamInterface<SceneRun> {};

}  // namespace scene_test

// The scene scripts of tests/scenes: finding and compiling them, running them in pcsim,
// and what of their dumps DOSBox can confirm.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pc_fixture.h"
#include "scene/compiler.h"

namespace scene_test {

// The stems of tests/scenes/*.scene, sorted ("rect" for rect.scene).  A scene whose
// stem ends in "256" runs under PELVO256, every other under PELVO-16.
std::vector<std::string> scene_names();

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
    std::string program() const;
};
CompiledScene compile_scene(const std::string& name);
// The same for a scene given as text (`name` at most 8 letters, for its file names).
CompiledScene compile_text(const std::string& name, const std::string& text);

// Whether DOSBox confirms each dump of the scene, in dump order: blocks and buffers
// always; the screen and the DAC after an erasing HOPEN (and mode changes after it); the
// DAC, the text buffer and the cursor while a text screen the scene made (textscreen)
// is shown, also when HCLOSE gives back the one found at the first HOPEN.  Under PELVO256
// the screen is not confirmed after a plane mask other than FFh until the next erasing
// HOPEN: DOSBox's 256-colour modes write video memory without the plane mask.
std::vector<bool> confirmable_dumps(const CompiledScene& scene);

// One test per scene, named by it.
class SceneFixture : public PcFixture, public testing::WithParamInterface<std::string> {
protected:
    // Writes the scene's script onto pcsim's drive, installs its program and runs SCENE;
    // returns the dumps (failing the test when the run does not end as it should).
    std::vector<scene::Dump> run_in_pcsim(const CompiledScene& scene);
};

}  // namespace scene_test

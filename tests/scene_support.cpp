// Scene scripts for the tests: compiling, running in pcsim, and the DOSBox comparison rules.
#include "scene_support.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <sstream>

#include "scene/picture.h"
#include "scene/reference.h"
#include "scene/variants.h"

namespace fs = std::filesystem;

namespace scene_test {

namespace {

// Turns scene scripts into test runs: it lists the scenes and the ways to run each, compiles them,
// and runs them in pcsim with the driver installed first and SCENE.COM after it. The dumps read
// back are checked against the steps that asked for them, then compared with stored SHA-256 lines
// or used to renew those. A SceneRun chooses the variant and names its reference file; a
// CompiledScene carries the script bytes together with the steps read from them, and the two must
// agree. Another function follows the steps to tell which dumps DOSBox can confirm.
constexpr uint8_t function_hopen = 8, function_hclose = 34, function_hsmode = 28, function_hsbp = 33, function_hinit = 48;

// The ending "256" marks a scene written for PELVO256. The length is tested first because size() -
// 3 would wrap round for a shorter name.
bool written_for_256(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "256") == 0;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold; hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> scene_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(SCENES_DIR))
        if (e.path().extension() == ".scene") names.push_back(e.path().stem().string());
    // A directory is listed in no fixed order, so sorting keeps the order of the runs the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

std::string SceneRun::name() const {
    // A scene "arc" gives arc, arc_256 and arc_256_modes_swapped; "arc256" gives arc256 and
    // arc256_modes_swapped. full_masks is not part of the name, so a run with full masks shares
    // the reference file of the run without them.
    return scene + (packed && !written_for_256(scene) ? "_256" : "") + (modes_swapped ? "_modes_swapped" : "");
}

std::vector<SceneRun> reference_runs() {
    std::vector<SceneRun> runs;
    for (const std::string& name : scene_names()) {
        if (!written_for_256(name)) runs.push_back({name, false, false});
        runs.push_back({name, true, false});
        runs.push_back({name, true, true});
    }
    return runs;
}

std::vector<SceneRun> scene_runs() {
    std::vector<SceneRun> runs = reference_runs();
    // Only scenes carried over from PELVO-16 to PELVO256 get full masks; one written for 256 keeps
    // the masks of its script.
    for (SceneRun& run : runs) run.full_masks = run.packed && !written_for_256(run.scene);
    return runs;
}

// The pointers lead into this object's own steps and hold only while it lives and its step list is
// not changed.
std::vector<const scene::Step*> CompiledScene::dumps() const {
    std::vector<const scene::Step*> d;
    for (const scene::Step& s : steps.steps)
        if (s.kind == scene::step_dump) d.push_back(&s);
    return d;
}

std::string CompiledScene::summary() const {
    const auto calls = std::count_if(steps.steps.begin(), steps.steps.end(),
                                     [](const scene::Step& s) { return s.kind == scene::step_call; });
    // run_in_pcsim compares this with the whole console output of SCENE.COM, so wording and line
    // end must match it exactly.
    return "SCENE: " + std::to_string(calls) + " calls, " + std::to_string(dumps().size()) + " dumps\r\n";
}

CompiledScene compile_run(const SceneRun& run) {
    std::ifstream in(fs::path(SCENES_DIR) / (run.scene + ".scene"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CompiledScene c = compile_text(run.scene, text.str());
    if (!run.packed) return c;
    c.program = "PELVO256.COM";
    if (run.modes_swapped) scene::swap_modes(c.steps);
    if (run.full_masks) scene::full_plane_masks(c.steps);
    // Writes the script again after the steps have been changed. Without this SCENE.COM would run
    // the old script while the checks followed the new steps.
    c.script = scene::write_script(c.steps);
    return c;
}

CompiledScene compile_text(const std::string& name, const std::string& text) {
    CompiledScene c;
    c.name = name;
    c.script = scene::compile(text);
    c.script_file = upper(name) + ".SCN";
    c.dump_file = upper(name) + ".DMP";
    // The steps are read back from the compiled bytes, not taken from the source text, so they
    // describe what SCENE.COM is given.
    c.steps = scene::read_script(c.script);
    c.program = written_for_256(name) ? "PELVO256.COM" : "PELVO-16.COM";
    return c;
}

// Walks through the steps while tracking what is on the display, and gives one answer per dump, in
// the order of dumps().
std::vector<bool> confirmable_dumps(const CompiledScene& scene) {
    // "erased" is a graphics screen that began with cleared memory; "unconfirmed" is one whose
    // contents cannot be vouched for.
    enum class Display { text, erased, unconfirmed } display = Display::text;
    bool opened = false;
    bool text_known = false;           // the text screen, cursor and DAC are the same on both
    bool text_known_at_open = false;   // ... at the first HOPEN, which HCLOSE gives back
    const bool packed = scene.packed();
    // Under PELVO256 a plane mask other than FFh stays in force across HOPEN, until an
    // HSBP with FFh or a task-state reset (HINIT, HSMODE).
    bool partial_mask = false;
    std::vector<bool> confirmable;
    for (const scene::Step& s : scene.steps.steps) {
        if (s.kind == scene::step_text_screen && display == Display::text) text_known = true;
        if (s.kind == scene::step_call) {
            const bool keeps_memory = s.data.size() > 2 && (s.data[2] & 0x80);
            if (s.arg == function_hopen || s.arg == function_hsmode) {
                // Taken at the first HOPEN only. `opened` never goes back to false, so later
                // HOPENs leave the value alone and each HCLOSE restores this same one.
                if (!opened && s.arg == function_hopen) text_known_at_open = text_known;
                opened = opened || s.arg == function_hopen;
                const bool erases = s.arg == function_hopen && !keeps_memory;
                // An HSMODE, or an HOPEN that keeps memory (bit 7 of its byte), leaves an erased
                // screen counted as erased. Coming from text or an unconfirmed screen, it gives an
                // unconfirmed one.
                display = erases || display == Display::erased ? Display::erased : Display::unconfirmed;
                text_known = false;
            } else if (s.arg == function_hclose && opened) {
                display = Display::text;
                text_known = text_known_at_open;
            } else if (s.arg == function_hsbp && packed && s.data.size() > 2) {
                // A mask of FFh lifts the restriction for later steps but does not bring back a
                // screen already unconfirmed; that takes another HOPEN that erases.
                partial_mask = s.data[2] != 0xFF;
                if (partial_mask && display == Display::erased)
                    display = Display::unconfirmed;  // DOSBox's packed modes ignore the plane mask
            }
            if (s.arg == function_hinit || s.arg == function_hsmode) partial_mask = false;
            // Has to come after the display was updated above: HOPEN has just made it erased, and
            // a mask still in force takes that back.
            if (s.arg == function_hopen && partial_mask && display == Display::erased) display = Display::unconfirmed;
        }
        if (s.kind != scene::step_dump) continue;
        const bool text = display == Display::text && text_known;
        switch (scene::DumpKind(s.arg)) {
        case scene::dump_block: case scene::dump_buffer: confirmable.push_back(true); break;
        case scene::dump_screen: confirmable.push_back(display == Display::erased); break;
        case scene::dump_dac: confirmable.push_back(display == Display::erased || text); break;
        case scene::dump_text: case scene::dump_cursor: confirmable.push_back(text); break;
        // Even an unknown kind adds an entry, so that the answers stay in step with the dumps by
        // index.
        default: confirmable.push_back(false);
        }
    }
    return confirmable;
}

void write_script_file(const CompiledScene& scene, const fs::path& folder) {
    std::ofstream out(folder / scene.script_file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(scene.script.data()), std::streamsize(scene.script.size()));
}

std::vector<scene::Dump> SceneRunner::run_in_pcsim(const CompiledScene& scene,
                                                    const std::function<void(const pcsim::RunResult&)>& installed) {
    write_script_file(scene, drive());
    // The driver must be resident before SCENE.COM runs; the callback gets its result in between,
    // before any scene call is made.
    const pcsim::RunResult driver = run_ok(dos_program(scene.program), driver_switches);
    if (installed) installed(driver);
    const pcsim::RunResult r = run(dos_program("SCENE.COM"), scene.command_tail());
    // A failure here does not end the function, so the dumps written up to that point are still
    // read and checked.
    EXPECT_TRUE(r.ok() && r.exit_code == 0) << pcsim::run_end_name(r.end) << " " << r.message << "\n" << r.console;
    EXPECT_EQ(r.console, scene.summary());
    std::vector<scene::Dump> dumps;
    try {
        dumps = scene::read_dumps(read_drive_file(scene.dump_file));
    } catch (const std::exception& e) {
        // An unreadable dump file becomes a test failure and an empty list, and the exception goes
        // no further.
        ADD_FAILURE() << scene.dump_file << ": " << e.what();
        return {};
    }
    const std::vector<const scene::Step*> steps = scene.dumps();
    EXPECT_EQ(dumps.size(), steps.size());
    // Stops at the shorter list; a difference in length was already reported above.
    for (size_t i = 0; i < std::min(dumps.size(), steps.size()); ++i) {
        EXPECT_EQ(dumps[i].line, steps[i]->line);
        EXPECT_EQ(dumps[i].kind, steps[i]->arg) << "line " << dumps[i].line;
    }
    return dumps;
}

fs::path reference_file(const SceneRun& run) { return fs::path(SCENES_DIR) / "reference" / (run.name() + ".txt"); }

namespace {

std::string read_text(const fs::path& path) {
    // A file that cannot be opened gives an empty text, which is what renew_reference meets when a
    // run has no reference yet.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string renewal_folder() {
    const char* folder = std::getenv("PELVO_RENEW_REFERENCE");
    // An unset variable and an empty one give the same result, and a null pointer never reaches
    // the string.
    return folder ? folder : "";
}

void renew_reference(const SceneRun& run, const std::vector<scene::Dump>& dumps, const fs::path& folder) {
    // Read before the file is written anew, since the old lines decide what counts as changed.
    const std::vector<std::string> old = scene::reference_lines(read_text(reference_file(run)));
    std::string text = "# SHA-256 of each dump of " + run.scene + ".scene under " +
                       (run.packed ? "PELVO256" : "PELVO-16") + (run.modes_swapped ? ", AI modes 0 and 1 swapped" : "") +
                       " (renewed by scripts/scene-reference.sh)\n";
    std::vector<size_t> changed;
    for (size_t i = 0; i < dumps.size(); ++i) {
        text += scene::reference_line(dumps[i]) + "\n";
        if (i >= old.size() || old[i] != scene::reference_line(dumps[i])) changed.push_back(i);
    }
    // The sizes are compared too: if the scene now has fewer dumps, none of the rest need differ,
    // yet the old file has lines too many and must be rewritten.
    if (changed.empty() && old.size() == dumps.size()) return;
    fs::create_directories(reference_file(run).parent_path());
    std::ofstream(reference_file(run), std::ios::binary) << text;
    fs::create_directories(folder);
    const std::string dump_file = scene::write_dumps(dumps);
    // Holds every dump of the run, not just the changed ones; only changed screens get a picture.
    std::ofstream(folder / (run.name() + ".DMP"), std::ios::binary).write(dump_file.data(), std::streamsize(dump_file.size()));
    for (size_t i : changed) {
        std::cout << run.name() << ": " << scene::describe(dumps[i]) << " changed\n";
        if (dumps[i].kind != scene::dump_screen) continue;
        const fs::path png = folder / (run.name() + "_line" + std::to_string(dumps[i].line) + ".png");
        std::string error;
        // The colours are looked up in the whole list for position i, so the list is passed along
        // with the single dump.
        if (!pcsim::vga::write_png(scene::picture(dumps[i], scene::colours_for(dumps, i)), png.string(), error))
            ADD_FAILURE() << png << ": " << error;
    }
}

std::string compare_with_reference(const SceneRun& run, const std::vector<scene::Dump>& dumps) {
    // A missing reference counts as a difference, with its own message, so a new scene cannot pass
    // unnoticed.
    if (!fs::exists(reference_file(run)))
        return reference_file(run).string() + " is missing (sh scripts/scene-reference.sh makes it)\n";
    return scene::reference_difference(dumps, scene::reference_lines(read_text(reference_file(run))));
}

}  // namespace scene_test

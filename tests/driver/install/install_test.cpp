// Installation and removal of both driver programs in pcsim: every path of the
// installer, the console output byte for byte, the exit code, and the vector table and
// memory-block chain after each command; each path also with timer interrupts arriving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_text.h"
#include "install_resident.h"
#include "install_fixture.h"

namespace {

using namespace install_test;

// What a step prints after the banner.
enum class Says {
    nothing_checked,  // not a driver program
    installed,        // the installation message with the record of `ref` (board-table entry)
    vector_in_use,
    already_installed,
    other_resident,   // already installed, and the copy is the other program's
    no_resident_copy,
    cannot_restore,
    removed,
};

// What the vector table and memory chain look like after a step.
enum class After {
    anything,
    installed,        // a new resident copy; with `guard` its INT 10h hook
    installed_no_guard,
    same_as,          // exactly as after step `ref` (0 = before the first step)
    removed_under_hook,  // copy of step `ref` gone, INT 10h left to the program on top
};

struct Step {
    const char* program;  // "P" this program, "O" the other one, or a client
    const char* args;
    Says says;
    After after;
    // Read as a board-table entry when the step installs, and as a step number for same_as and
    // removed_under_hook. One step cannot use both meanings.
    int ref = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

constexpr int entry_1 = 1;  // the default board: 1 MB, recognised without a memory probe

// Steps count from 1, and 0 is the state before the first. In ForceInstallsASecondCopyOnTop the
// first /U must bring back the state after step 1 and the second the state at 0, so copies come
// off last in, first out.
const Case cases[] = {
    {"InstallAndRemove",
     {{"P", "", Says::installed, After::installed, entry_1}, {"P", "/U", Says::removed, After::same_as, 0}}},
    {"LowerCaseSwitchesWithoutGuard",
     {{"P", "/f /i", Says::installed, After::installed_no_guard, entry_1},
      {"P", "/u", Says::removed, After::same_as, 0}}},
    {"SwitchesWithoutSpace",
     {{"P", "/F/I", Says::installed, After::installed_no_guard, entry_1},
      {"P", "/U", Says::removed, After::same_as, 0}}},
    {"AlreadyInstalled",
     {{"P", "", Says::installed, After::installed, entry_1},
      {"P", "", Says::already_installed, After::same_as, 1},
      {"P", "/I", Says::already_installed, After::same_as, 1}}},
    {"ForceInstallsASecondCopyOnTop",
     {{"P", "", Says::installed, After::installed, entry_1},
      {"P", "/F", Says::installed, After::installed, entry_1},
      {"P", "/U", Says::removed, After::same_as, 1},
      {"P", "/U", Says::removed, After::same_as, 0}}},
    {"VectorTakenBySilentProgram",
     {{"HOOKTSR", "/S", Says::nothing_checked, After::anything},
      {"P", "", Says::vector_in_use, After::same_as, 1},
      {"P", "/U", Says::no_resident_copy, After::same_as, 1},
      {"P", "/F", Says::installed, After::installed, entry_1},
      {"P", "/U", Says::removed, After::same_as, 1}}},
    {"OtherProgramResident",
     {{"O", "", Says::nothing_checked, After::anything},
      {"P", "", Says::other_resident, After::same_as, 1},
      {"P", "/I", Says::other_resident, After::same_as, 1},
      {"O", "/U", Says::removed, After::same_as, 0}}},
    {"RemoveWithNothingResident", {{"P", "/U", Says::no_resident_copy, After::same_as, 0}}},
    {"RemoveTheOtherProgram",
     {{"O", "", Says::nothing_checked, After::anything},
      {"P", "/U", Says::no_resident_copy, After::same_as, 1},
      {"O", "/U", Says::removed, After::same_as, 0}}},
    {"RemoveAfterQueryHookedOnTop",
     {{"P", "", Says::installed, After::installed, entry_1},
      {"HOOKTSR", "/C", Says::nothing_checked, After::anything},
      {"P", "/U", Says::cannot_restore, After::same_as, 2}}},
    {"RemoveAfterVideoHookedOnTop",
     {{"P", "", Says::installed, After::installed, entry_1},
      {"HOOKTSR", "/V", Says::nothing_checked, After::anything},
      {"P", "/U", Says::cannot_restore, After::same_as, 2}}},
    {"RemoveWithoutGuardLeavesVideoHookAlone",
     {{"P", "/I", Says::installed, After::installed_no_guard, entry_1},
      {"HOOKTSR", "/V", Says::nothing_checked, After::anything},
      {"P", "/U", Says::removed, After::removed_under_hook, 1}}},
};

struct Param {
    const DriverImage* program;
    // The program that "O" steps run, and the one named in the message when it is found resident.
    const DriverImage* other;
    const Case* c;
    bool timer;  // the timer's interrupt arrives every 211 instructions while the programs run
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.program->name() << " " << p.c->name << (p.timer ? " under the timer" : "");
}

class Install : public DriverFixture, public testing::WithParamInterface<Param> {
protected:
    // Gives only the text after the banner, which the caller has already split off.
    std::string expected_message(const DriverImage& image, const Step& s) {
        switch (s.says) {
            case Says::installed: {
                const auto& records = image.records();
                // The same limit as in the memory check below, so message and resident record are
                // taken from the same entry even if the program has fewer records.
                return text::installed + image.display_line(records[std::min<size_t>(s.ref, records.size() - 1)]);
            }
            case Says::vector_in_use: return text::vector_in_use + text::not_installed;
            case Says::already_installed: return text::already_installed + text::not_installed;
            case Says::other_resident:
                // Names the parameter's other program whichever image is passed, so
                // Says::other_resident fits only steps run by "P".
                return text::already_installed + text::other_resident(GetParam().other->name()) + text::not_installed;
            case Says::no_resident_copy: return text::no_resident_copy + text::not_installed;
            case Says::cannot_restore: return text::cannot_restore + text::not_installed;
            case Says::removed: return text::removed;
            case Says::nothing_checked: break;
        }
        // Reached for nothing_checked alone; Steps does not compare the message in that case.
        return "";
    }
};

TEST_P(Install, Steps) {
    const DriverImage& self = *GetParam().program;
    const DriverImage& other = *GetParam().other;
    // These three lists run in parallel: index 0 is the state before any step and index n the
    // state after step n. The 0 in psps only fills the first place so that the numbering agrees.
    std::vector<pcsim::IvtSnapshot> ivts{machine().ivt()};
    std::vector<pcsim::McbSnapshot> chains{dos().mcb_chain()};
    std::vector<uint16_t> psps{0};
    if (GetParam().timer) machine().enable_timer(211);

    int number = 0;
    for (const Step& s : GetParam().c->steps) {
        ++number;
        const std::string who = s.program;
        // Any name other than "P" or "O" is a client, started as NAME.COM. It has no image, so its
        // banner, message and exit code are not checked.
        const DriverImage* image = who == "P" ? &self : who == "O" ? &other : nullptr;
        const std::string file = image ? image->com() : who + ".COM";
        SCOPED_TRACE("step " + std::to_string(number) + ": " + file + " " + s.args);

        const pcsim::RunResult r = run(file, s.args);
        // Stops the whole test, because later steps build on the state this one should have left.
        ASSERT_TRUE(r.ok()) << pcsim::run_end_name(r.end) << ": " << r.message;
        // Recorded for every step, clients included, and before the checks below; skipping one
        // would shift the indices that ref relies on.
        ivts.push_back(machine().ivt());
        chains.push_back(dos().mcb_chain());
        psps.push_back(r.psp);

        if (image) {
            EXPECT_EQ(r.exit_code, 0);
            const auto [banner, message] = split_banner(*image, r.console);
            EXPECT_FALSE(banner.empty()) << "no banner in: " << r.console;
            const bool stays = s.after == After::installed || s.after == After::installed_no_guard;
            // A step marked nothing_checked still has its banner and exit code tested when it runs
            // a driver program.
            if (s.says != Says::nothing_checked) {
                EXPECT_EQ(message, expected_message(*image, s));
                EXPECT_EQ(r.end, stays ? pcsim::RunEnd::resident : pcsim::RunEnd::exited);
            }
        }

        switch (s.after) {
            case After::anything: break;
            case After::installed:
            case After::installed_no_guard: {
                const auto& records = image->records();
                // Uses image without a null test, so a step expected to install must run "P" or
                // "O"; the client steps in the table all use After::anything.
                const std::string record = records[std::min<size_t>(s.ref, records.size() - 1)];
                // The baseline is the state just before this step, not the clean machine, so a
                // second copy forced with /F is compared with the state that already holds the
                // first.
                expect_installed(machine(), dos(), *image, record, r.psp, s.after == After::installed,
                                 ivts[number - 1], chains[number - 1]);
                break;
            }
            case After::same_as:
                EXPECT_TRUE(ivts.back() == ivts[s.ref]) << differing_vectors(ivts.back(), ivts[s.ref]);
                EXPECT_TRUE(chains.back() == chains[s.ref]) << describe(chains.back()) << "\nexpected\n"
                                                       << describe(chains[s.ref]);
                break;
            case After::removed_under_hook: {
                pcsim::IvtSnapshot expected = ivts[number - 1];
                // The copy's own vector 7Fh must go back to its value before step ref, while the
                // others, INT 10h included, stay as they were just before removal. With ref 1 at
                // step 3, that is ivts[2] with entry 7Fh from ivts[0]. ref must be at least 1.
                expected[0x7F] = ivts[s.ref - 1][0x7F];
                EXPECT_TRUE(ivts.back() == expected) << differing_vectors(ivts.back(), expected);
                // The client on top still holds memory, so no earlier chain can serve for
                // comparison. Instead, no block may still belong to the removed copy's PSP.
                for (const pcsim::McbEntry& e : chains.back()) EXPECT_NE(e.owner, psps[s.ref]) << describe(chains.back());
                break;
            }
        }
    }
    if (GetParam().timer) {
        // Without this a timer that never fired would let the timed cases pass without testing
        // anything.
        EXPECT_GT(machine().timer_interrupts(), 0u);
    }
}

// Each case runs for both programs, with and without the timer: 12 cases give 48 tests.
std::vector<Param> all_params() {
    std::vector<Param> params;
    for (const bool timer : {false, true})
        for (const Case& c : cases) {
            // The two images swap places in the next line, so each program is tested both as "P"
            // and as "O".
            params.push_back({&pelvo16(), &pelvo256(), &c, timer});
            params.push_back({&pelvo256(), &pelvo16(), &c, timer});
        }
    return params;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Install, testing::ValuesIn(all_params()),
                         [](const testing::TestParamInfo<Param>& info) {
                             // The suffix keeps names unique, since each program and case pair
                             // occurs twice.
                             return test_name(*info.param.program) + "_" + info.param.c->name +
                                    (info.param.timer ? "_UnderTimer" : "");
                         });

}  // namespace

// Installation, the already-installed error (also from the other program), the other
// program's removal error, removal and the calling-convention client, run in DOSBox and
// in pcsim: the same console output on both, byte for byte, the 1 MB board detected,
// and the same CALLCONV.DAT.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "callconv_check.h"
#include "dosbox/runner.h"
#include "install_text.h"
#include "install_fixture.h"

namespace {

using namespace install_test;

struct Line {
    const char* program;  // "P" this program, "O" the other one, or a client's file name
    const char* args;
};

// The order is part of the test, as each line runs on the state the earlier ones left: the first P
// stays resident, the second P and the O find it there, O /U has no copy of its own to remove, and
// P /U ends the residency. expected() lists its texts in the same order, so a line added here
// needs its text at the same index there.
const Line lines[] = {
    {"P", ""}, {"CALLCONV.COM", ""}, {"P", ""}, {"O", ""}, {"O", "/U"}, {"P", "/U"},
};

// The parameter is the program under test. Each of the two programs takes a turn as "P", with the
// other one as "O", so both directions of the conflict between them are run.
class Dosbox : public DriverFixture, public testing::WithParamInterface<const DriverImage*> {
protected:
    const DriverImage& self() const { return *GetParam(); }
    const DriverImage& other() const { return self().name() == "PELVO-16" ? pelvo256() : pelvo16(); }
    // Turns the placeholders of a Line into file names for the current parameter; any other name
    // passes through unchanged.
    std::string file(const Line& l) const {
        const std::string p = l.program;
        return p == "P" ? self().com() : p == "O" ? other().com() : p;
    }
    std::string command_line(const Line& l) const {
        // Empty arguments add no trailing blank, so the DOSBox command is then the bare file name.
        return *l.args ? file(l) + " " + l.args : file(l);
    }
    // What each line prints in both, after the banner for the driver programs.
    std::vector<std::string> expected() const {
        // The last entry of records() stands for the 1 MB board, the one both platforms are
        // expected to detect.
        const std::string board_1mb = self().records().back();
        return {
            text::installed + self().display_line(board_1mb),
            "CALLCONV: 130 calls, 0 with differences\r\n",
            text::already_installed + text::not_installed,
            text::already_installed + text::other_resident(self().name()) + text::not_installed,
            text::no_resident_copy + text::not_installed,
            text::removed,
        };
    }
};

TEST_P(Dosbox, SameOutputAndCallingConventionAsPcsim) {
    dosbox::Batch batch;
    // Both programs go on the DOSBox drive whatever the parameter, because the lines start the
    // other one too.
    for (const DriverImage* image : {&pelvo16(), &pelvo256()}) batch.files.push_back({image->path(), ""});
    batch.files.push_back({dos_program("CALLCONV.COM"), ""});
    for (const Line& l : lines) batch.commands.push_back({command_line(l), true});
    const dosbox::Result box = dosbox::run(batch);
    // Must stop the test here: the loops below index box.commands by line number.
    ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;

    std::vector<std::string> pcsim_console;
    std::string pcsim_callconv;
    for (const Line& l : lines) {
        const pcsim::RunResult r = run_ok(file(l), l.args);
        // The refused lines are held to exit code 0 as well; only their console text tells them
        // from a success.
        EXPECT_EQ(r.exit_code, 0) << command_line(l);
        pcsim_console.push_back(r.console);
        if (std::string(l.program) == "CALLCONV.COM") pcsim_callconv = read_drive_file("CALLCONV.DAT");
    }

    const std::vector<std::string> want = expected();
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(command_line(lines[i]));
        ASSERT_TRUE(box.commands[i].console.has_value());
        const std::string& in_dosbox = *box.commands[i].console;
        EXPECT_EQ(in_dosbox, pcsim_console[i]) << "DOSBox and pcsim differ";
        const std::string who = lines[i].program;
        const bool driver = who == "P" || who == "O";
        // The banner is split off by the image that ran, which for "O" is not the one under test.
        // CALLCONV has no banner, so its whole output is the message.
        const auto [banner, message] = driver ? split_banner(who == "P" ? self() : other(), in_dosbox)
                                              : std::pair<std::string, std::string>{"", in_dosbox};
        if (driver) {
            EXPECT_FALSE(banner.empty());
        }
        EXPECT_EQ(message, want[i]);
    }

    const auto dat = box.files.find("CALLCONV.DAT");
    ASSERT_NE(dat, box.files.end()) << "CALLCONV.DAT not written in DOSBox";
    // Compared inside EXPECT_TRUE so that a failure prints this message and not two binary
    // records.
    EXPECT_TRUE(dat->second == pcsim_callconv) << "CALLCONV.DAT differs between DOSBox and pcsim";
    for (const std::string& problem : callconv_test::check_file(dat->second, self().symbol("entry_table")))
        ADD_FAILURE() << "DOSBox: " << problem;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Dosbox, testing::Values(&pelvo16(), &pelvo256()),
                         ProgramTestName());

// Upper memory, on in DOSBox by default: started plainly and with LOADHIGH the program
// costs no conventional memory (MEMFREE reports the largest free block of each kind),
// and removal gives back all of both; the same in pcsim with upper memory, and the same
// console output of the driver on both.
class DosboxUpperMemory : public Dosbox {
protected:
    uint16_t upper_memory_kb() const override { return 64; }
};

struct Free {
    // -1 means not reported, which no real block size can be.
    long low = -1, upper = -1;  // paragraphs
};
Free parse_free(const std::string& line) {
    Free f;
    // sscanf stops at the first mismatch and leaves the remaining fields at -1, so output of
    // another form fails the checks on the starting sizes.
    std::sscanf(line.c_str(), "Largest free block: conventional %ld paragraphs, upper %ld", &f.low, &f.upper);
    return f;
}

TEST_P(DosboxUpperMemory, ProgramCostsNoConventionalMemory) {
    // The checks below use fixed indexes into this list: MEMFREE at 0 (start), 2 and 6
    // (installed), 4 and 8 (removed); installs at 1 and 5, removals at 3 and 7. Inserting a
    // command shifts them all.
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"MEMFREE.COM", ""}, {self().com(), ""}, {"MEMFREE.COM", ""}, {self().com(), "/U"}, {"MEMFREE.COM", ""},
        {"LH " + self().com(), ""}, {"MEMFREE.COM", ""}, {self().com(), "/U"}, {"MEMFREE.COM", ""},
    };
    put_file(dos_program("MEMFREE.COM"));
    dosbox::Batch batch;
    batch.files.push_back({self().path(), ""});
    batch.files.push_back({dos_program("MEMFREE.COM"), ""});
    for (const auto& [program, args] : commands) batch.commands.push_back({args.empty() ? program : program + " " + args, true});
    const dosbox::Result box = dosbox::run(batch);
    ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;

    // Both platforms pass through the same checks, each against its own starting sizes, since the
    // absolute numbers need not agree between them.
    for (const bool in_dosbox : {true, false}) {
        SCOPED_TRACE(in_dosbox ? "DOSBox" : "pcsim");
        std::vector<std::string> console;
        for (size_t i = 0; i < commands.size(); ++i) {
            const bool high = commands[i].first.rfind("LH ", 0) == 0;
            if (in_dosbox) {
                ASSERT_TRUE(box.commands[i].console.has_value());
                console.push_back(*box.commands[i].console);
            } else {
                // The LH prefix belongs to the DOSBox command line only; here the plain file name
                // is run and loading high is asked for by the last argument.
                console.push_back(pc().run(high ? self().com() : commands[i].first, commands[i].second, high).console);
            }
        }
        const Free start = parse_free(console[0]);
        ASSERT_GT(start.low, 0) << console[0];
        ASSERT_GT(start.upper, 0) << console[0];
        for (const size_t after_install : {2u, 6u}) {
            const Free f = parse_free(console[after_install]);
            // Allows a loss of 64 paragraphs of 16 bytes, 1 KB: from a start of 40000, 39936
            // passes and 39935 fails. The upper block must shrink, which shows where the program
            // went.
            EXPECT_GE(f.low + 64, start.low) << console[after_install];
            EXPECT_LT(f.upper, start.upper) << console[after_install];
        }
        const Free installed_plain = parse_free(console[2]), installed_high = parse_free(console[6]);
        std::printf("%s, %s: largest free conventional/upper block %ld/%ld paragraphs, installed %ld/%ld, "
                    "installed with LH %ld/%ld\n",
                    in_dosbox ? "DOSBox" : "pcsim", self().name().c_str(), start.low, start.upper,
                    installed_plain.low, installed_plain.upper, installed_high.low, installed_high.upper);
        for (const size_t after_removal : {4u, 8u}) {
            const Free f = parse_free(console[after_removal]);
            // No allowance after removal: a single paragraph left allocated next to the largest
            // block would show here.
            EXPECT_EQ(f.low, start.low) << console[after_removal];
            EXPECT_EQ(f.upper, start.upper) << console[after_removal];
        }
        for (const size_t removal : {3u, 7u}) EXPECT_EQ(split_banner(self(), console[removal]).second, text::removed);
        const std::string installed = text::installed + self().display_line(self().records().back());
        for (const size_t install : {1u, 5u}) EXPECT_EQ(split_banner(self(), console[install]).second, installed);
    }
}

// A TEST_P belongs to the suite it names, so deriving from Dosbox shares its helpers but does not
// repeat its test with upper memory on.
INSTANTIATE_TEST_SUITE_P(BothPrograms, DosboxUpperMemory, testing::Values(&pelvo16(), &pelvo256()),
                         ProgramTestName());

}  // namespace

// Both programs print the same banner and command-line messages in DOSBox as in pcsim, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "pc_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path dos_dir = PELVO_DOS_DIR;

struct Program {
    const char* file;          // name on drive C:
    const char* name;          // as it appears in the banner
    const char* version_line;  // the 68-character version field
};

const Program programs[] = {
    {"PELVO-16.COM", "PELVO-16", "                      Version 1.1  Jan. 4, 1991                     "},
    {"PELVO256.COM", "PELVO256", "                      Version 1.1 Jan. 4 ,1991                      "},
};

// Command tails the installer refuses; none of them installs anything, so they share one batch.
const char* const bad_tails[] = {"/X", "X", "/", "/x", "/F /Q", "/FX", "/F/", "//", "/ F", "/I X", "/f -i"};

// Command tails that pass the parser. From here on the program may stay resident, so each runs in
// a batch of its own.
const char* const good_tails[] = {"", "/I", "/i/f", "/F /I", "  /f  /i"};

const std::string crlf = "\r\n";

// The six framed lines: a CR LF before them, two empty lines after. `name_field` is the
// 68-character field of line 3, whose text after the program's name is the build's own choice.
std::string banner(const Program& p, const std::string& name_field) {
    auto framed = [](const std::string& field) { return "     \xdb" + field + "\xdb " + crlf; };
    std::string spaces(68, ' ');
    return crlf + "     " + std::string(70, '\xdc') + " " + crlf + framed(spaces) + framed(name_field) +
           framed(p.version_line) + framed(spaces) + "     " + std::string(70, '\xdf') + " " + crlf + crlf + crlf;
}

// The name field as printed (line 3, after "     " and the full block), checked for its fixed start.
std::string name_field_of(const Program& p, const std::string& output) {
    size_t line3 = 2 + 2 * 78;  // CR LF, then lines 1 and 2 of 76 characters plus CR LF
    if (output.size() < line3 + 6 + 68) return "";
    std::string field = output.substr(line3 + 6, 68);
    std::string start = std::string(" ") + p.name + " 8514/A Emulator ";
    return field.rfind(start, 0) == 0 ? field : "";
}

const std::string bad_command_line =
    "  Unrecognized command line parameter.  Use one of:   \r\n"
    "      /F     to force installation (steal INT 7Fh)    \r\n"
    "      /I     to enable int 10 (do not steal INT 10h)  \r\n"
    "      /U     to uninstall currently resident program  \r\n"
    "  AI emulation program was not installed              \x07\r\n";

std::string command_line(const Program& p, const std::string& tail) {
    return tail.empty() ? p.file : std::string(p.file) + " " + tail;
}

dosbox::Batch batch_of(const std::vector<std::string>& lines) {
    dosbox::Batch batch;
    for (const auto& p : programs) batch.files.push_back({dos_dir / p.file, ""});
    for (const auto& line : lines) batch.commands.push_back({line, true});
    return batch;
}

class DosboxBanner : public PcFixture {
protected:
    void SetUp() override {
        for (const auto& p : programs)
            if (!fs::exists(dos_dir / p.file)) GTEST_SKIP() << (dos_dir / p.file) << " is not built";
        PcFixture::SetUp();
    }

    // Runs a program in pcsim's machine as DOS would for `command_line(p, tail)`.
    std::string run_in_pcsim(const Program& p, const std::string& tail) {
        pcsim::RunResult r = run(dos_program(p.file), tail);
        EXPECT_TRUE(r.ok()) << p.name << " '" << tail << "' in pcsim: " << r.message;
        return r.console;
    }
};

TEST_F(DosboxBanner, BadCommandLinesPrintBannerAndUsage) {
    std::vector<std::string> lines;
    for (const auto& p : programs)
        for (const char* tail : bad_tails) lines.push_back(command_line(p, tail));
    dosbox::Result r = dosbox::run(batch_of(lines));
    ASSERT_TRUE(r.ok()) << dosbox::to_string(r.status) << ": " << r.message << "\n" << r.dosbox_log;

    size_t i = 0;
    for (const auto& p : programs) {
        for (const char* tail : bad_tails) {
            // pcsim runs the same commands in the same order in one machine.
            const std::string& out = r.commands[i++].console.value();
            EXPECT_EQ(run_in_pcsim(p, tail), out) << p.name << " '" << tail << "': pcsim and DOSBox differ";
            std::string field = name_field_of(p, out);
            EXPECT_FALSE(field.empty()) << p.name << " '" << tail << "': no banner name line";
            EXPECT_EQ(out, banner(p, field) + bad_command_line) << p.name << " '" << tail << "'";
        }
    }
}

TEST_F(DosboxBanner, GoodCommandLinesPrintBannerAndTheSameOutcome) {
    // One DOSBox per case, all at once: each start costs most of a second.
    std::vector<std::pair<const Program*, std::string>> cases;
    std::vector<std::future<dosbox::Result>> runs;
    for (const auto& p : programs) {
        for (const char* tail : good_tails) {
            cases.push_back({&p, tail});
            runs.push_back(std::async(std::launch::async, [&p, tail] { return dosbox::run(batch_of({command_line(p, tail)})); }));
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [p, tail] = cases[i];
        dosbox::Result r = runs[i].get();
        ASSERT_TRUE(r.ok()) << p->name << " '" << tail << "': " << r.message << "\n" << r.dosbox_log;
        const std::string& out = r.commands[0].console.value();
        pc().reboot();  // a fresh machine, like the fresh DOSBox
        std::string pcsim_out = run_in_pcsim(*p, tail);
        std::string field = name_field_of(*p, out);
        EXPECT_FALSE(field.empty()) << p->name << " '" << tail << "': no banner name line";
        // After the banner comes the installation's outcome; pcsim's default board is the one
        // DOSBox emulates, so that part must match as well.
        EXPECT_EQ(pcsim_out, out) << p->name << " '" << tail << "': pcsim and DOSBox differ";
        std::string expected = banner(*p, field);
        EXPECT_EQ(out.substr(0, expected.size()), expected) << p->name << " '" << tail << "'";
        EXPECT_EQ(out.find("Unrecognized"), std::string::npos) << p->name << " '" << tail << "': " << out;
    }
}

}  // namespace

// The release archive (scripts/pack-release.sh), packed from this build into a temporary
// folder and unpacked: it holds the build's programs byte for byte, its README.TXT is DOS
// text in code page 437 that shows the programs' own messages and the memory they really
// keep, DOSBOX.CNF is DOS text for a DOS user, and the unpacked programs install, draw
// and uninstall in pcsim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/transient/messages.h"
#include "pc_fixture.h"
#include "pcsim/vga/screenshot.h"

namespace {

namespace fs = std::filesystem;

const char* const programs[] = {"PELVO-16.COM", "PELVO256.COM", "DEMO.COM"};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Splits text at CR LF; a last line without one is kept too.
std::vector<std::string> dos_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name) {
        path = fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Packs the archive from this build into `out`; returns its path ("" on failure).
fs::path pack(const fs::path& out) {
    const std::string command = std::string("sh '") + PELVO_SOURCE_DIR + "/scripts/pack-release.sh' '" +
                                PELVO_BUILD_DIR + "' '" + out.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return out / "PELVO.ZIP";
}

// The archive packed and unpacked once per test program.
struct Release {
    TempFolder packed{"release-packed"}, unpacked{"release-unpacked"};
    fs::path zip;
    std::string readme;
    std::vector<std::string> readme_lines;
    Release() {
        zip = pack(packed.path);
        if (zip.empty()) return;
        const std::string command = "cd '" + unpacked.path.string() + "' && '" CMAKE_COMMAND "' -E tar xf '" +
                                    zip.string() + "'";
        if (std::system(command.c_str()) != 0) return;
        readme = read_file(unpacked.path / "README.TXT");
        readme_lines = dos_lines(readme);
    }
    bool has_line(const std::string& line) const {
        return std::find(readme_lines.begin(), readme_lines.end(), line) != readme_lines.end();
    }
    // The non-empty lines of `console` (a program's output, the beep byte dropped) that
    // README.TXT does not show.
    std::string lines_not_shown(std::string console) const {
        std::erase(console, '\x07');
        std::string missing;
        for (const std::string& line : dos_lines(console))
            if (!line.empty() && !has_line(line)) missing += "\"" + line + "\"\n";
        return missing;
    }
};

const Release& release() {
    static const Release r;
    return r;
}

TEST(ReleaseArchive, HoldsTheBuildsProgramsAndAReadme) {
    const Release& r = release();
    ASSERT_FALSE(r.readme.empty()) << "packing or unpacking failed";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(r.unpacked.path)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"DEMO.COM", "DOSBOX.CNF", "PELVO-16.COM", "PELVO256.COM", "README.TXT"}));
    for (const char* program : programs) {
        const std::string built = read_file(fs::path(PELVO_DOS_DIR) / program);
        ASSERT_FALSE(built.empty()) << program;
        EXPECT_TRUE(read_file(r.unpacked.path / program) == built) << program << " differs from the build's";
    }
    // README.TXT names every file of the archive in its list of them.
    for (const std::string& file : files)
        if (file != "PELVO-16.COM" && file != "PELVO256.COM")
            EXPECT_TRUE(std::ranges::any_of(r.readme_lines, [&](const std::string& l) { return l.starts_with("  " + file + " "); }))
                << file << " is not in README.TXT's list";
}

// DOSBOX.CNF as a DOS user gets it: the source's text with CR LF line ends, the board
// family's machine line of the project's own DOSBox configuration, the PC speaker on,
// and the [autoexec] commands that README.TXT shows.
TEST(ReleaseArchive, DosboxConfigurationForADosUser) {
    const Release& r = release();
    const std::string cnf = read_file(r.unpacked.path / "DOSBOX.CNF");
    ASSERT_FALSE(cnf.empty());
    EXPECT_TRUE(cnf.ends_with("\r\n"));
    for (size_t i = 0; i < cnf.size(); ++i) {
        if (cnf[i] == '\n' && (i == 0 || cnf[i - 1] != '\r')) ADD_FAILURE() << "an LF without CR at byte " << i;
        if (cnf[i] == '\r' && (i + 1 == cnf.size() || cnf[i + 1] != '\n')) ADD_FAILURE() << "a CR without LF at byte " << i;
    }
    std::string source = read_file(fs::path(PELVO_SOURCE_DIR) / "docs/DOSBOX.CNF");
    std::erase(source, '\r');
    std::string unpacked = cnf;
    std::erase(unpacked, '\r');
    EXPECT_EQ(unpacked, source);

    const std::vector<std::string> lines = dos_lines(cnf);
    auto setting = [](const std::vector<std::string>& in, const std::string& key) {
        const auto it = std::ranges::find_if(in, [&](const std::string& l) { return l.starts_with(key + "="); });
        return it == in.end() ? std::string() : *it;
    };
    std::vector<std::string> project;
    std::istringstream conf(read_file(fs::path(PELVO_SOURCE_DIR) / "tools/dosbox/pelvo.conf"));
    for (std::string l; std::getline(conf, l);) project.push_back(l);
    EXPECT_EQ(setting(lines, "machine"), setting(project, "machine"));
    EXPECT_FALSE(setting(lines, "machine").empty());
    EXPECT_EQ(setting(lines, "pcspeaker"), "pcspeaker=true");
    EXPECT_EQ(setting(lines, "nosound"), "nosound=false");
    // Every setting has a comment above it (directly, or above the settings it is grouped with).
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] == '#' || lines[i][0] == '[') continue;
        if (lines[i].find('=') == std::string::npos) continue;
        size_t j = i;
        while (j > 0 && !lines[j - 1].empty() && lines[j - 1][0] != '#' && lines[j - 1][0] != '[') --j;
        EXPECT_TRUE(j > 0 && lines[j - 1].starts_with("#")) << "no comment says what \"" << lines[i] << "\" is for";
    }

    const auto autoexec = std::ranges::find(lines, "[autoexec]");
    ASSERT_NE(autoexec, lines.end());
    const std::vector<std::string> commands(autoexec + 1, lines.end());
    EXPECT_EQ(commands, (std::vector<std::string>{"mount c .", "c:", "PELVO256", "DEMO"}));
    for (const std::string& c : commands) EXPECT_TRUE(r.has_line("    " + c)) << "README.TXT does not show " << c;
    EXPECT_TRUE(r.has_line("    dosbox -conf DOSBOX.CNF"));
}

TEST(ReleaseArchive, PacksToTheSameBytesEachTime) {
    const TempFolder again("release-again");
    const fs::path zip = pack(again.path);
    ASSERT_FALSE(zip.empty());
    EXPECT_TRUE(read_file(zip) == read_file(release().zip));
}

// Lines end in CR LF, no other control bytes, at most 79 columns (an 80-column screen
// wraps a full line), and characters beyond ASCII as single code page 437 bytes, not
// left as UTF-8 sequences.
TEST(ReleaseReadme, IsDosTextInCodePage437) {
    const std::string& text = release().readme;
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text.ends_with("\r\n"));
    bool beyond_ascii = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = uint8_t(text[i]);
        if (c == '\r' && text[i + 1] != '\n') ADD_FAILURE() << "a CR without LF at byte " << i;
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) ADD_FAILURE() << "an LF without CR at byte " << i;
        if (c < 0x20 && c != '\r' && c != '\n') ADD_FAILURE() << "control byte " << int(c) << " at byte " << i;
        if (c == 0x7F) ADD_FAILURE() << "byte 7Fh at byte " << i;
        const bool utf8_lead = c >= 0xC2 && c <= 0xF4;
        if (utf8_lead && i + 1 < text.size() && (uint8_t(text[i + 1]) & 0xC0) == 0x80)
            ADD_FAILURE() << "a UTF-8 sequence at byte " << i;
        beyond_ascii |= c >= 0x80;
    }
    EXPECT_TRUE(beyond_ascii) << "the banner's block characters are missing";
    for (const std::string& line : release().readme_lines) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(text.find('@'), std::string::npos) << "a figure was not filled in";
}

// The installer's texts as its sources have them, and the processor check's text from
// the image (it cannot be seen in pcsim's 386).
TEST(ReleaseReadme, ShowsEveryInstallerMessage) {
    const std::string installer_texts[] = {
        msg::vector_in_use,  msg::already_installed, msg::bad_command_line, msg::no_board,
        msg::no_resident_copy, msg::cannot_restore,  msg::not_installed,    msg::removed,
        msg::pelvo16_resident, msg::pelvo256_resident,
    };
    const std::string image = read_file(fs::path(PELVO_DOS_DIR) / "PELVO-16.COM");
    const size_t at = image.find("  This program needs");
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> texts(std::begin(installer_texts), std::end(installer_texts));
    texts.push_back(image.substr(at, image.find('$', at) - at));
    for (std::string text : texts) {
        std::erase(text, '$');
        EXPECT_EQ(release().lines_not_shown(text), "");
    }
}

// One driver on one board, the README row of its resident size.
struct Board {
    const char* name;
    const char* driver;
    uint32_t memory_kb;
    uint8_t crtc37;
    const char* readme_row;  // followed by the bytes and " bytes"
};
void PrintTo(const Board& b, std::ostream* os) { *os << b.name; }
const Board boards[] = {
    {"Pelvo16", "PELVO-16.COM", 1024, 0x0F, "    PELVO-16   the family's, any         "},
    {"Pelvo256On512KB", "PELVO256.COM", 512, 0x0A, "    PELVO256   the family's, 512 KB      "},
    {"Pelvo256On1MB", "PELVO256.COM", 1024, 0x0F, "    PELVO256   the family's, 1 MB        "},
};

class ReleaseInPcsim : public PcFixture, public testing::WithParamInterface<Board> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board.memory_kb = GetParam().memory_kb;
        c.board.crtc37_reset = GetParam().crtc37;
        return c;
    }
    void SetUp() override {
        PcFixture::SetUp();
        for (const auto& entry : fs::directory_iterator(release().unpacked.path)) put_file(entry.path());
    }
    // The resident block of the program whose PSP is `psp`, in bytes (0 if there is none).
    uint32_t resident_bytes(uint16_t psp) {
        for (const pcsim::McbEntry& e : dos().mcb_chain())
            if (e.segment + 1 == psp && e.owner == psp) return uint32_t(e.size) * 16;
        return 0;
    }
};

TEST_P(ReleaseInPcsim, InstallsDrawsAndUninstalls) {
    const Board& b = GetParam();
    const Release& r = release();
    ASSERT_FALSE(r.readme.empty());
    const std::vector<uint8_t> ai_vector = read(0, 0x7F * 4, 4);

    const pcsim::RunResult installed = run_ok(b.driver);
    ASSERT_EQ(installed.end, pcsim::RunEnd::resident) << installed.console;
    EXPECT_EQ(r.lines_not_shown(installed.console), "");
    const uint32_t resident = resident_bytes(installed.psp);
    EXPECT_TRUE(r.has_line(b.readme_row + std::to_string(resident) + " bytes")) << "resident " << resident;

    pcsim::RunResult demo = run_ok("DEMO.COM", "1");
    EXPECT_EQ(demo.exit_code, 0);
    EXPECT_EQ(demo.console, "DEMO: AI mode 1\r\n");
    EXPECT_EQ(r.lines_not_shown(demo.console), "");
    // The picture stays on the screen, in many colours.
    const pcsim::vga::Image picture = pcsim::vga::render_screen(pc().vga());
    EXPECT_EQ(picture.width, 640);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        colours.insert(uint32_t(picture.rgb[i]) << 16 | uint32_t(picture.rgb[i + 1]) << 8 | picture.rgb[i + 2]);
    EXPECT_GE(colours.size(), 8u);
    EXPECT_EQ(run_ok("DEMO.COM", "/C").exit_code, 0);

    const pcsim::RunResult removed = run_ok(b.driver, "/U");
    EXPECT_EQ(removed.end, pcsim::RunEnd::exited);
    EXPECT_NE(removed.console.find(msg::removed, 0, sizeof msg::removed - 2), std::string::npos) << removed.console;
    EXPECT_EQ(r.lines_not_shown(removed.console), "");
    EXPECT_EQ(resident_bytes(installed.psp), 0u);
    EXPECT_EQ(read(0, 0x7F * 4, 4), ai_vector);
}

INSTANTIATE_TEST_SUITE_P(Boards, ReleaseInPcsim, testing::ValuesIn(boards),
                         [](const auto& info) { return std::string(info.param.name); });

class ReleaseWithoutDriver : public PcFixture {};

TEST_F(ReleaseWithoutDriver, DemoSaysSoAsTheReadmeShows) {
    const Release& r = release();
    ASSERT_FALSE(r.readme.empty());
    put_file(r.unpacked.path / "DEMO.COM");
    struct Case {
        const char* program;
        const char* args;
        uint8_t exit_code;
    };
    const Case cases[] = {
        {"DEMO.COM", "0", 1},           // no driver
        {"DEMO.COM", "5", 2},           // usage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        const pcsim::RunResult run = run_ok(c.program, c.args);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_FALSE(run.console.empty());
        EXPECT_EQ(r.lines_not_shown(run.console), "");
    }
}

}  // namespace

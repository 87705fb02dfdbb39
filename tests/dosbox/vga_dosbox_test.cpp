// VGAEX.COM in pcsim and in DOSBox: the video memory and registers it reads back must be
// byte-identical.  The program stays inside what DOSBox emulates as the board does (see
// vgaex.S); pcsim's own tests pin the rest (chain-4 through the graphics controller, the
// 33h nibble, memory sizes other than 1 MB).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dosbox/runner.h"
#include "pcsim/pc.h"

namespace fs = std::filesystem;

namespace {

const fs::path program = fs::path(PELVO_DOS_DIR) / "VGAEX.COM";

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Where two outputs first differ, with the block header (FFh, mode, block) before it.
std::string describe_difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t header = i;
    while (header > 0 && !(uint8_t(a[header]) == 0xFF && header + 2 < a.size())) --header;
    char text[160];
    std::snprintf(text, sizeof text, "first difference at byte %zu (pcsim %02X, DOSBox %02X); mode %02X block %d starts at %zu",
                  i, i < a.size() ? uint8_t(a[i]) : 0, i < b.size() ? uint8_t(b[i]) : 0,
                  uint8_t(a[header + 1]), uint8_t(a[header + 2]), header);
    return text;
}

TEST(VgaExercise, PcsimAndDosboxReadBackTheSameBytes) {
    ASSERT_TRUE(fs::exists(program)) << program;

    fs::path drive = fs::temp_directory_path() / ("vgaex-pcsim-" + std::to_string(::getpid()));
    fs::create_directories(drive);
    fs::copy_file(program, drive / "VGAEX.COM", fs::copy_options::overwrite_existing);
    pcsim::PcConfig config;
    config.drive = drive;
    pcsim::Pc pc(config);
    pcsim::RunResult run = pc.run("VGAEX");
    ASSERT_TRUE(run.ok()) << run.message;
    EXPECT_EQ(run.exit_code, 0);
    std::string in_pcsim = read_file(drive / "VGAEX.BIN");
    fs::remove_all(drive);

    dosbox::Batch batch;
    batch.files.push_back({program, "VGAEX.COM"});
    batch.commands.push_back({"VGAEX.COM"});
    dosbox::Result result = dosbox::run(batch);
    ASSERT_TRUE(result.ok()) << result.message << "\n" << result.dosbox_log;
    ASSERT_TRUE(result.files.count("VGAEX.BIN"));
    const std::string& in_dosbox = result.files.at("VGAEX.BIN");

    ASSERT_GT(in_pcsim.size(), 1000u);
    EXPECT_EQ(in_pcsim.size(), in_dosbox.size());
    EXPECT_TRUE(in_pcsim == in_dosbox) << describe_difference(in_pcsim, in_dosbox);
}

}  // namespace

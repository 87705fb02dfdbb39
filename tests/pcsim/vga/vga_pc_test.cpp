// The board in the standard PC: DOS console output reaches the text buffer through the
// video BIOS and shows on a text screenshot; the board settings reach the registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pcsim/pc.h"
#include "pcsim/vga/screenshot.h"
#include "pcsim/vga/video_bios.h"

namespace fs = std::filesystem;
using namespace pcsim;

namespace {

std::string text_row(vga::Vga& v, int row) {
    std::string s;
    for (int col = 0; col < 80; ++col) s += char(v.read(vga::window_b800 + 2u * (row * 80 + col), 1));
    return s;
}

TEST(BoardInPc, DosOutputReachesTheTextBufferAndTheScreenshot) {
    PcConfig config;
    config.drive = PELVO_DOS_DIR;
    Pc pc(config);
    RunResult r = pc.run("VGATEXT");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_NE(r.console.find("pcsim text screen"), std::string::npos);
    EXPECT_EQ(text_row(pc.vga(), 1).substr(0, 21), "\xBA pcsim text screen \xBA");
    EXPECT_EQ(uint8_t(text_row(pc.vga(), 0)[0]), 0xC9);
    EXPECT_EQ(pc.vga().read(vga::window_b800 + 1, 1), 0x07u);
    EXPECT_EQ(pc.machine().read16(vga::bda_cursor_pos), 0x0300);

    // The 'p' of row 1, column 2 is drawn in light grey on black from the ROM font.
    vga::Image img = vga::render_screen(pc.vga());
    ASSERT_EQ(img.width, 720);
    const uint8_t* glyph = pc.video_bios().fonts().f8x16.glyph('p');
    int lit = 0, expected = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            expected += (glyph[y] >> (7 - x)) & 1;
            lit += img.rgb[((16 + y) * 720 + 2 * 9 + x) * 3] == 170;
        }
    EXPECT_GT(expected, 10);
    EXPECT_EQ(lit, expected);
}

TEST(BoardInPc, FontTablesAreInRomAfterEveryBoot) {
    Pc pc;
    for (int boot = 0; boot < 2; ++boot) {
        const uint8_t* a = pc.video_bios().fonts().f8x16.glyph('A');
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(pc.machine().read8(PhysicalMemory::linear(vga::rom_segment, uint16_t(vga::rom_font_8x16 + 'A' * 16 + row))), a[row]);
        EXPECT_EQ(pc.machine().read8(vga::bda_mode), 0x03);
        pc.reboot();
    }
}

TEST(BoardInPc, BoardSettingReachesTheRegisters) {
    PcConfig config;
    config.board.crtc37_reset = 0x8A;
    config.board.memory_kb = 768;
    config.board.display_code = 0x07;
    Pc pc(config);
    EXPECT_EQ(pc.vga().crtc(vga::crtc_ext_id), 0x8A);
    EXPECT_EQ(pc.vga().plane_bytes(), 768u * 1024 / 4);
    Registers in;
    in.eax = 0x1A00;
    in.ss = 0x9000;
    in.esp = 0xFFF0;
    EXPECT_EQ(pc.machine().interrupt(0x10, in).bl(), 0x07);
}

std::string file_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// --snap takes a picture after the -c commands before it, --screenshot after the last.
TEST(BoardInPc, CliWritesScreenshotsBetweenAndAfterPrograms) {
    fs::path dir = fs::temp_directory_path() / ("vga-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cmd = std::string(PCSIM_CLI) + " --drive " + PELVO_DOS_DIR + " --snap " + (dir / "s0.png").string() +
                      " -c VGATEXT --snap " + (dir / "s1.png").string() + " -c VGATEXT --screenshot " +
                      (dir / "end.png").string() + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string s0 = file_bytes(dir / "s0.png"), s1 = file_bytes(dir / "s1.png"), end = file_bytes(dir / "end.png");
    EXPECT_EQ(s0.substr(1, 3), "PNG");
    EXPECT_NE(s0, s1);   // blank screen, then the first program's text
    EXPECT_NE(s1, end);  // the second program's text below it
    std::string bad = std::string(PCSIM_CLI) + " --video-memory 100 VGATEXT 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
    fs::remove_all(dir);
}

}  // namespace

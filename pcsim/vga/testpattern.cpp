// vga-testpattern: draws a test pattern in each BIOS mode of the board model and saves
// screenshots (docs/screenshots/ holds the results).  Drawing goes through the CPU window
// and the graphics controller, labels through the BIOS teletype.
#include <cstdio>
#include <string>
#include <vector>

#include "pcsim/vga/screenshot.h"
#include "pcsim/vga/video_bios.h"

using namespace pcsim;
using namespace pcsim::vga;

namespace {

// Builds a fresh model, memory and BIOS for each listed mode, so no palette, bank or memory
// contents carry over into the next picture. The BIOS is installed and the mode set before a
// pattern is drawn, and the screen is rendered only afterwards. System memory is 1 MB with
// addresses wrapping at that size, while pixels and text cells go straight to the Vga object.
struct Ram : PhysicalMemory {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x100000, 0);
    uint8_t read8(uint32_t a) override { return bytes[a & 0xFFFFF]; }
    void write8(uint32_t a, uint8_t v) override { bytes[a & 0xFFFFF] = v; }
};

// INT 10h AH=02h places the cursor, with the row in DH and the column in DL (row 1, column 2 is
// 0102h), and the teletype calls continue from there.
void text(VideoBios& bios, Ram& mem, uint8_t row, uint8_t column, const std::string& s, uint8_t colour) {
    Registers r;
    r.eax = 0x0200;
    r.edx = uint32_t(row << 8 | column);
    bios.handle(r, mem);
    for (char c : s) bios.teletype(mem, uint8_t(c), colour);
}

// A pixel through the window: planar with write mode 2 and the bit mask, packed with
// chain-4 and the bank register.
void pixel(Vga& v, const ModeInfo& m, int x, int y, uint8_t colour) {
    if (m.kind == ModeKind::planar) {
        uint32_t l = uint32_t(y) * (m.width / 8) + x / 8;
        // The factor 11h puts the same bank in both nibbles, as the latch read uses the high one
        // and the write the low one. Byte offset 70000 becomes bank 1, window offset 4464.
        v.out(port_bank, 1, (l >> 16) * 0x11);
        v.out(port_gc_index, 2, 0x0205);
        v.out(port_gc_index, 2, uint32_t(0x80 >> (x & 7)) << 8 | 0x08);
        // This read fills the latches, from which the masked write takes the other seven pixels of
        // the byte.
        v.read(0xA0000 + (l & 0xFFFF), 1);
        v.write(0xA0000 + (l & 0xFFFF), 1, colour);
        v.out(port_gc_index, 2, 0x0005);
        v.out(port_gc_index, 2, 0xFF08);
    } else {
        uint32_t l = uint32_t(y) * m.width + x;
        v.out(port_bank, 1, (l >> 16) * 0x11);
        v.write(0xA0000 + (l & 0xFFFF), 1, colour);
    }
}

void graphics_pattern(Vga& v, VideoBios& bios, Ram& mem, const ModeInfo& m) {
    int w = m.width, h = m.height;
    int colours = m.kind == ModeKind::planar ? 16 : 256;
    int top = 48, bottom = h - 48;
    if (colours == 16) {
        // At w = 640 each bar is 608 / 16 = 38 pixels wide.
        for (int y = top; y < bottom; ++y)
            for (int x = 16; x < w - 16; ++x) pixel(v, m, x, y, uint8_t((x - 16) * 16 / (w - 32)));
    } else {
        int cw = (w - 32) / 16, ch = (bottom - top) / 16;
        // The limits are whole multiples of the cell size, so leftover pixels cannot push the
        // index past 255.
        for (int y = top; y < top + 16 * ch; ++y)
            for (int x = 16; x < 16 + 16 * cw; ++x) pixel(v, m, x, y, uint8_t(((y - top) / ch) * 16 + (x - 16) / cw));
    }
    for (int x = 0; x < w; ++x) { pixel(v, m, x, 0, 15); pixel(v, m, x, h - 1, 15); }
    for (int y = 0; y < h; ++y) { pixel(v, m, 0, y, 15); pixel(v, m, w - 1, y, 15); }
    for (int i = 0; i < h; ++i) { pixel(v, m, i * w / h, i, 15); pixel(v, m, w - 1 - i * w / h, i, 15); }
    char title[80];
    std::snprintf(title, sizeof title, "pcsim board model: BIOS mode %02Xh, %d x %d, %d colours", m.mode, w, h, colours);
    text(bios, mem, 1, 2, title, 15);
    text(bios, mem, uint8_t(m.rows - 2), 2, "colour index 0 at the left, top", 14);
}

void text_pattern(Vga& v, VideoBios& bios, Ram& mem) {
    auto cell = [&v](int row, int col, uint8_t ch, uint8_t attr) {
        uint32_t o = 2u * (row * 80 + col);
        v.write(0xB8000 + o, 2, uint32_t(attr) << 8 | ch);
    };
    for (int col = 0; col < 80; ++col) { cell(0, col, 0xCD, 0x1F); cell(24, col, 0xCD, 0x1F); }
    for (int row = 0; row < 25; ++row) { cell(row, 0, 0xBA, 0x1F); cell(row, 79, 0xBA, 0x1F); }
    // Corners and title come after the edges, which would otherwise overwrite them.
    cell(0, 0, 0xC9, 0x1F); cell(0, 79, 0xBB, 0x1F); cell(24, 0, 0xC8, 0x1F); cell(24, 79, 0xBC, 0x1F);
    const std::string title = " pcsim board model: BIOS mode 03h, 80 x 25 text ";
    for (size_t i = 0; i < title.size(); ++i) cell(0, int(16 + i), uint8_t(title[i]), 0x1E);
    // Eight rows of 32 with gaps between: code 41h lands at row 7, column 10.
    for (int c = 0; c < 256; ++c) cell(3 + c / 32 * 2, 8 + (c % 32) * 2, uint8_t(c), 0x07);
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            // Background 5 with foreground 3 is a D with attribute 53h at row 21, column 27.
            cell(20 + bg / 4, 8 + (bg % 4) * 16 + fg, 'A' + fg, uint8_t(bg << 4 | fg));
        }
    text(bios, mem, 23, 8, "C:\\>", 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    BiosFonts fonts = load_bios_fonts();
    if (!fonts.error.empty()) { std::fprintf(stderr, "vga-testpattern: %s\n", fonts.error.c_str()); return 1; }
    int status = 0;
    for (uint8_t mode : {0x03, 0x12, 0x37, 0x2E, 0x38}) {
        Vga vga;
        Ram mem;
        VideoBios bios(vga, fonts);
        bios.install(mem);
        bios.set_mode(mem, mode);
        // find_mode returns null for a mode the board lacks, so the list above may hold only modes
        // it knows.
        const ModeInfo& m = *find_mode(mode);
        if (m.kind == ModeKind::text) text_pattern(vga, bios, mem);
        else graphics_pattern(vga, bios, mem, m);
        char name[64];
        std::snprintf(name, sizeof name, "/mode%02x.png", mode);
        std::string error;
        // A failed save sets the exit status, but the remaining modes are still drawn.
        if (!save_screenshot(vga, dir + name, error)) { std::fprintf(stderr, "vga-testpattern: %s\n", error.c_str()); status = 1; }
        else std::printf("%s%s\n", dir.c_str(), name);
    }
    return status;
}

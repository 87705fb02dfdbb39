// The video BIOS's text fonts (8x16, 8x14, 8x8, code page 437), read from the system's console fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcsim::vga {

// One font of 256 characters, `height` bytes per character, bit 7 the leftmost dot.
struct BitmapFont {
    int height = 0;
    std::vector<uint8_t> glyphs;  // 256 * height bytes
    const uint8_t* glyph(uint8_t c) const { return glyphs.data() + size_t(c) * height; }
};

struct BiosFonts {
    BitmapFont f8x16, f8x14, f8x8;
    std::string error;  // empty when all three were read
};

// Default location of the console fonts (Debian package console-setup-linux).
inline constexpr const char* console_font_dir = "/usr/share/consolefonts";

// Reads a PSF (version 1 or 2, gzip-compressed or not) with a Unicode table and arranges
// its glyphs in code page 437 order; characters the font lacks stay blank.  Returns a font
// of height 0 and sets `error` when the file cannot be read.  `present` marks the
// characters found.
BitmapFont load_psf_cp437(const std::string& path, std::string& error, std::array<bool, 256>* present = nullptr);

// The three BIOS fonts from `dir` (the VGA-style fonts with a Unicode table).  A missing
// file sets `error` and leaves blank glyphs.
BiosFonts load_bios_fonts(const std::string& dir = console_font_dir);

// The Unicode code point of each code page 437 character.
extern const uint16_t cp437_unicode[256];

}  // namespace pcsim::vga

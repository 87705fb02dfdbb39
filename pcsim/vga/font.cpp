// Reads console fonts (PSF 1 and 2, gzip) and arranges their glyphs in code page 437 order.
#include "pcsim/vga/font.h"

#include <zlib.h>

#include <array>
#include <map>

namespace pcsim::vga {

// Builds fixed-height 8-dot bitmap fonts whose glyph slots follow the code page 437 order of this
// table. A font file is inflated into memory, its header gives the glyph layout, and its trailing
// Unicode table becomes a map from code point to glyph number. Each code page character is then
// looked up through this table and its rows are copied into place. For each size two files are
// loaded and combined, the second filling characters the first lacks. Failures travel as text in a
// shared error string while the fonts still come back usable.
const uint16_t cp437_unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

bool read_gzip(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");  // also reads uncompressed files
    if (!f) return false;
    uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    // gzread gives 0 at the end of the data and a negative value on error, so a damaged stream
    // returns false even though bytes may already have been appended to out.
    return n == 0;
}

// The top byte is widened to unsigned before the shift, since as an int it could reach the sign
// bit. Bytes 72 B5 4A 86 give 0x864AB572.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Decodes one UTF-8 sequence of a PSF2 Unicode table; returns 0 on a malformed byte.
uint32_t utf8(const std::vector<uint8_t>& d, size_t& i) {
    uint8_t b = d[i++];
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask strips the length marker from the lead byte: 1Fh, 0Fh or 07h for one, two or three
    // following bytes. For C3 A9, C3h leaves 3, and 3 * 64 + 29h gives E9h.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra && i < d.size(); ++k) cp = (cp << 6) | (d[i++] & 0x3F);
    return cp;
}

}  // namespace

// The error string is written only on failure and never cleared, so callers can pass one string
// through several loads.
BitmapFont load_psf_cp437(const std::string& path, std::string& error, std::array<bool, 256>* present) {
    std::vector<uint8_t> d;
    if (!read_gzip(path, d) || d.size() < 4) { error = "cannot read font " + path; return {}; }
    size_t glyph_count = 0, glyph_bytes = 0, header = 0;
    int height = 0, width = 8;
    bool has_table = false, psf2 = false;
    if (d[0] == 0x36 && d[1] == 0x04) {
        glyph_count = (d[2] & 1) ? 512 : 256;
        has_table = d[2] & 2;
        height = d[3];
        // One byte per row at 8 dots wide, so the glyph size equals the height.
        glyph_bytes = height;
        header = 4;
    } else if (d.size() >= 32 && le32(d.data()) == 0x864AB572u) {
        psf2 = true;
        // The glyphs start where the header says it ends, not at a fixed offset of 32.
        header = le32(&d[8]);
        has_table = le32(&d[12]) & 1;
        glyph_count = le32(&d[16]);
        glyph_bytes = le32(&d[20]);
        height = int(le32(&d[24]));
        width = int(le32(&d[28]));
    } else {
        error = "not a PSF font: " + path;
        return {};
    }
    // A version 1 font of 256 glyphs with 16 rows needs at least 4 + 256 * 16 = 4100 bytes before
    // its table.
    if (width != 8 || !has_table || d.size() < header + glyph_count * glyph_bytes) {
        error = "font is not 8 dots wide with a Unicode table: " + path;
        return {};
    }

    // Unicode code point -> glyph number, from the table after the glyphs.
    std::map<uint32_t, size_t> index;
    size_t i = header + glyph_count * glyph_bytes;
    // Entries are stored in glyph order without numbers, so g advances only when a terminator is
    // met. A truncated table keeps the mappings read so far.
    for (size_t g = 0; g < glyph_count && i < d.size(); ++g) {
        bool in_sequence = false;
        while (i < d.size()) {
            uint32_t cp;
            if (psf2) {
                // FFh and FEh cannot occur in UTF-8, so they are tested before decoding.
                if (d[i] == 0xFF) { ++i; break; }
                if (d[i] == 0xFE) { ++i; in_sequence = true; continue; }
                cp = utf8(d, i);
            } else {
                // A lone last byte cannot form a 16-bit value; moving i to the end stops both
                // loops.
                if (i + 1 >= d.size()) { i = d.size(); break; }
                cp = d[i] | d[i + 1] << 8;
                i += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) { in_sequence = true; continue; }
            }
            // Code points after a sequence marker describe combinations, not this glyph alone, so
            // they are skipped. emplace keeps the first glyph when a code point repeats.
            if (!in_sequence) index.emplace(cp, g);
        }
    }

    BitmapFont font;
    font.height = height;
    font.glyphs.assign(256 * size_t(height), 0);
    // Second choices for characters that fonts often carry under a neighbouring code point.
    auto alternate = [](int c) -> uint32_t { return c == 0x10 ? 0x25B6 : c == 0x11 ? 0x25C0 : 0; };
    // Starts at 1, so character 0 stays blank and is never marked present.
    for (int c = 1; c < 256; ++c) {
        auto it = index.find(cp437_unicode[c]);
        if (it == index.end()) it = index.find(alternate(c));
        if (it == index.end()) continue;
        // Entries are only ever set to true, so the caller must pass an array already filled with
        // false.
        if (present) (*present)[c] = true;
        const uint8_t* src = &d[header + it->second * glyph_bytes];
        std::copy(src, src + height, font.glyphs.begin() + size_t(c) * height);
    }
    return font;
}

namespace {

// A font in code page 437 order from the first file, with the characters it lacks taken
// from the second (Uni2 lacks the half blocks and most symbols below 20h, which the Greek
// VGA fonts have).
BitmapFont merged(const std::string& dir, const char* first, const char* second, int height, std::string& error) {
    std::array<bool, 256> have{}, have2{};
    BitmapFont a = load_psf_cp437(dir + "/" + first, error, &have);
    BitmapFont b = load_psf_cp437(dir + "/" + second, error, &have2);
    // If the first file fails to load, its flags are all false, and this blank font receives every
    // character the second one has.
    if (a.height != height) { a.height = height; a.glyphs.assign(256 * size_t(height), 0); }
    // A second font of another height is ignored, because its glyph spacing would not match the
    // rows copied here.
    if (b.height == height)
        for (int c = 0; c < 256; ++c)
            if (!have[c] && have2[c])
                std::copy(b.glyph(uint8_t(c)), b.glyph(uint8_t(c)) + height, a.glyphs.begin() + size_t(c) * height);
    return a;
}

}  // namespace

// All six loads share f.error, so a failure survives later successes, and a later failure replaces
// the earlier message.
BiosFonts load_bios_fonts(const std::string& dir) {
    BiosFonts f;
    // A missing file leaves blank glyphs of the right height, so the machine still runs.
    f.f8x16 = merged(dir, "Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz", 16, f.error);
    f.f8x14 = merged(dir, "Uni2-VGA14.psf.gz", "FullGreek-VGA14.psf.gz", 14, f.error);
    f.f8x8 = merged(dir, "Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz", 8, f.error);
    return f;
}

}  // namespace pcsim::vga

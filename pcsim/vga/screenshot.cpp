// Renders the visible screen of the VGA model and writes it as PNG.
#include "pcsim/vga/screenshot.h"

#include <png.h>

#include <cstdio>

namespace pcsim::vga {

namespace {

// Works from registers and video memory through const accessors, so taking a picture leaves the
// latches and the port state alone. The geometry is derived first and sizes the image; one of
// three renderers then finds the colour index of each pixel in the planes, and Painter turns it
// into RGB. Encoding needs only the finished image.
struct Geometry {
    int width, height;     // pixels on the screen
    uint32_t start;        // display start address (CRTC 0Ch/0Dh, with the board's 33h bits)
    uint32_t pitch;        // text: character cells per row; planar: bytes per line; packed: pixels per line
};

// The display end registers hold one less than the count. The vertical one has ten bits, with bits
// 8 and 9 in overflow bits 1 and 6: DFh plus overflow bit 1 is 1DFh, so 480 lines.
Geometry geometry(const Vga& v) {
    int clocks = v.crtc(crtc_h_display_end) + 1;
    uint8_t overflow = v.crtc(crtc_overflow);
    int lines = (v.crtc(crtc_v_display_end) | ((overflow >> 1) & 1) << 8 | ((overflow >> 6) & 1) << 9) + 1;
    bool graphics = v.gc(gc_misc) & gc_misc_graphics;
    int dots = (!graphics && !(v.seq(seq_clocking_mode) & clocking_8dot)) ? 9 : 8;
    uint32_t start = (uint32_t(v.crtc(crtc_ext_start) & 3) << 16) | v.crtc(crtc_start_high) << 8 | v.crtc(crtc_start_low);
    bool packed = v.attr(attr_mode_control) & attr_mode_8bit;
    // An offset register of 40 gives 80 cells or bytes, or 320 packed pixels. The packed start is
    // multiplied by 4 because one plane offset holds four consecutive pixels.
    uint32_t pitch = v.crtc(crtc_offset) * (packed ? 8u : 2u);
    return {clocks * dots, lines, packed ? start * 4 : start, pitch};
}

class Painter {
public:
    Painter(const Vga& v, Image& img) : v_(v), img_(img) {}

    // A 4-bit colour through the attribute palette, colour select and DAC.
    void put16(int x, int y, uint8_t index) {
        uint8_t p = v_.attr(index & v_.attr(attr_plane_enable) & 0x0F);
        uint8_t select = v_.attr(attr_colour_select);
        // Colour select bits 1-0 can replace palette bits 5-4; bits 3-2 become index bits 7-6.
        // Palette value 02h with select 05h gives 52h with the replacement, 42h without.
        if (v_.attr(attr_mode_control) & attr_mode_p54_select) p = uint8_t((p & 0x0F) | (select & 3) << 4);
        put256(x, y, uint8_t((p & 0x3F) | (select & 0x0C) << 4));
    }

    void put256(int x, int y, uint8_t index) {
        const Vga::Rgb& c = v_.dac(index & v_.pel_mask());
        uint8_t* o = &img_.rgb[(size_t(y) * img_.width + x) * 3];
        o[0] = uint8_t(c.r * 255 / 63);
        o[1] = uint8_t(c.g * 255 / 63);
        o[2] = uint8_t(c.b * 255 / 63);
    }

private:
    const Vga& v_;
    Image& img_;
};

// Offset in plane 2 of character map n (sequencer 03h numbering).
uint32_t font_map_offset(int n) { return uint32_t(((n & 3) * 2 + (n >> 2)) * 0x2000); }

void render_text(const Vga& v, const Geometry& g, Image& img) {
    Painter paint(v, img);
    int dots = g.width / (v.crtc(crtc_h_display_end) + 1);
    int char_height = (v.crtc(crtc_max_scan_line) & 0x1F) + 1;
    uint8_t mode = v.attr(attr_mode_control);
    uint8_t maps = v.seq(seq_char_map_select);
    // Map A is numbered by bits 5, 3 and 2, map B by bits 4, 1 and 0. A value of 04h puts A at
    // 4000h (map 1) and B at 0.
    uint32_t map_a = font_map_offset(((maps >> 3) & 4) | ((maps >> 2) & 3));
    uint32_t map_b = font_map_offset(((maps >> 2) & 4) | (maps & 3));
    bool cursor_on = !(v.crtc(crtc_cursor_start) & 0x20);
    uint32_t cursor = uint32_t(v.crtc(crtc_cursor_high)) << 8 | v.crtc(crtc_cursor_low);
    int cursor_top = v.crtc(crtc_cursor_start) & 0x1F, cursor_bottom = v.crtc(crtc_cursor_end) & 0x1F;
    for (int y = 0; y < g.height; ++y) {
        int row = y / char_height, line = y % char_height;
        for (int column = 0; column * dots < g.width; ++column) {
            uint32_t cell = g.start + uint32_t(row) * g.pitch + column;
            // Odd/even addressing stores character and attribute at the same even plane offset, so
            // cell n is at 2n in planes 0 and 1.
            uint8_t ch = v.plane(0, 2 * cell), at = v.plane(1, 2 * cell);
            uint8_t fg = at & 0x0F, bg = (mode & attr_mode_blink) ? (at >> 4) & 7 : at >> 4;
            uint32_t map = (at & 0x08) ? map_b : map_a;
            uint8_t bits = v.plane(2, map + uint32_t(ch) * 32 + line);
            bool in_cursor = cursor_on && cell == cursor && line >= cursor_top && line <= cursor_bottom;
            for (int d = 0; d < dots; ++d) {
                bool on;
                // The ninth dot has no font bit: for codes C0h-DFh it can repeat the eighth, so
                // that horizontal lines join up.
                if (d < 8) on = bits & (0x80 >> d);
                else on = (mode & attr_mode_line_graphics) && ch >= 0xC0 && ch <= 0xDF && (bits & 1);
                int x = column * dots + d;
                if (x < g.width) paint.put16(x, y, (on || in_cursor) ? fg : bg);
            }
        }
    }
}

void render_planar(const Vga& v, const Geometry& g, Image& img) {
    Painter paint(v, img);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            uint32_t o = g.start + uint32_t(y) * g.pitch + x / 8;
            // Bit 7 is the leftmost pixel: x = 10 reads byte 1 with mask 20h, and plane p supplies
            // index bit p.
            uint8_t bit = uint8_t(0x80 >> (x & 7)), index = 0;
            for (int p = 0; p < 4; ++p)
                if (v.plane(p, o) & bit) index |= uint8_t(1 << p);
            paint.put16(x, y, index);
        }
}

void render_packed(const Vga& v, const Geometry& g, Image& img) {
    Painter paint(v, img);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // Undoes the chain-4 layout: pixel address 321 is plane 1, offset 80.
            uint32_t l = g.start + uint32_t(y) * g.pitch + x;
            paint.put256(x, y, v.plane(int(l & 3), l >> 2));
        }
}

}  // namespace

Image render_screen(const Vga& v) {
    Geometry g = geometry(v);
    Image img;
    img.width = g.width;
    img.height = g.height;
    // Black from the start, so the early return below still yields a full-size image.
    img.rgb.assign(size_t(g.width) * g.height * 3, 0);
    if (!v.palette_access_done() || (v.seq(seq_clocking_mode) & clocking_screen_off)) return img;
    if (!(v.gc(gc_misc) & gc_misc_graphics)) render_text(v, g, img);
    else if (v.attr(attr_mode_control) & attr_mode_8bit) render_packed(v, g, img);
    else render_planar(v, g, img);
    return img;
}

bool write_png(const Image& image, const std::string& path, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) { error = "cannot write " + path; return false; }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here with setjmp returning nonzero, so failures in
    // the later calls also reach this cleanup. The earlier tests keep png_jmpbuf away from a null
    // png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "PNG encoding failed for " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.rgb[size_t(y) * image.width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace pcsim::vga

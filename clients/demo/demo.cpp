// DEMO: draws two pictures of what the AI can draw in AI modes 0 and 1, for a user to
// check an installation by eye: rectangles (solid, mixed, patterned and clipped, the
// plane mask, a palette gradient); lines, markers and areas (every line type in both
// widths, lines in every direction, an exclusive-or polyline, markers, filled figures);
// and text, images, copies and alphanumerics (the three kinds of characters, an image
// written and read back, copied blocks, a scrolled screen of cells with a cursor).
//
//   DEMO        both pictures in both modes one after the other, then gives the
//               display back; waits for a key after each when standard input is the
//               keyboard
//   DEMO 0      draws the rectangles in mode 0 and leaves them on the screen, without
//               waiting (1 likewise; several modes may be given)
//   DEMO /L 0   the same with the picture of lines, markers and areas
//   DEMO /T 0   the same with the picture of text, images, copies and alphanumerics
//   DEMO /C     gives the display back to the text screen (HCLOSE), after any modes
//               given with it
#include <cstdint>

#include "lib/ai.h"
#include "lib/print.h"
#include "platform/bios.h"

namespace {

FarPtr table;
ai::TaskStateBuffer task_state;
int32_t screen_width, screen_height;
uint8_t bits_per_pixel;

// The composition is laid out on a 640 x 480 grid and scaled to the screen.
int16_t scale_x(int32_t x) { return int16_t(x * screen_width / 640); }
int16_t scale_y(int32_t y) { return int16_t(y * screen_height / 480); }

// HRECT with grid coordinates; the scaled edges of neighbours meet without gaps.
void rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int16_t left = scale_x(x), top = scale_y(y);
    ai::hrect(table, left, top, int16_t(scale_x(x + w) - left), int16_t(scale_y(y + h) - top));
}

void solid(uint8_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
    ai::hscol(table, colour);
    rect(x, y, w, h);
}

// A panel of two solid halves.
void halves(uint8_t left, uint8_t right, int32_t x, int32_t y, int32_t w, int32_t h) {
    solid(left, x, y, w / 2, h);
    solid(right, x + w / 2, y, w - w / 2, h);
}

// The 16 colours side by side, 0 to 7 on white and 8 to 15 on light grey.
void colour_strip() {
    halves(15, 7, 16, 16, 608, 56);
    for (int c = 0; c < 16; ++c) solid(uint8_t(c), 32 + c * 36, 24, 34, 40);
}

// XOR, AND and OR rectangles over panels of two colours; each straddles both halves
// and shows both results: 2^7 = 5 and 4^7 = 3; 7&6 = 6 and 3&6 = 2; 1|2 = 3 and 4|2 = 6.
void mixed_rectangles() {
    struct Panel {
        uint8_t left, right, mix, colour;
    };
    const Panel panels[] = {{2, 4, ai::mix_xor, 7}, {7, 3, ai::mix_and, 6}, {1, 4, ai::mix_or, 2}};
    for (int i = 0; i < 3; ++i) {
        const Panel& p = panels[i];
        const int32_t x = 16 + i * 208;
        halves(p.left, p.right, x, 88, 192, 112);
        ai::hsmx(table, p.mix, ai::mix_leave_alone);
        solid(p.colour, x + 32, 112, 128, 64);
        ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
    }
}

// 8 x 8 patterns (one row per byte) and a 5 x 5 diamond whose rows run on in one bit
// string: 00100 01110 11111 01110 00100, padded to the 5 bytes the solidity scan reads.
const uint8_t checkerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const uint8_t diagonal[8] = {0x81, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0};
const uint8_t diamond[5] = {0x23, 0xBE, 0xE2, 0x00, 0x00};

// Four patterned panels, white on a colour: a checkerboard on blue; diagonals on
// green; the same diagonals on red, the lower half with the origin moved 4 pixels;
// diamonds on magenta, 5 pixels apart.
void patterned_rectangles() {
    ai::hscol(table, 15);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_overpaint);
    ai::hsbcol(table, 1);
    ai::hspatt(table, 8, 8, 0, checkerboard);
    rect(16, 216, 140, 112);

    ai::hsbcol(table, 2);
    ai::hspatt(table, 8, 8, 0, diagonal);
    rect(172, 216, 140, 112);

    ai::hsbcol(table, 4);
    rect(328, 216, 140, 56);
    ai::hspatto(table, 4, 0);
    rect(328, 272, 140, 56);
    ai::hspatto(table, 0, 0);

    ai::hsbcol(table, 5);
    ai::hspatt(table, 5, 5, 0, diamond);
    rect(484, 216, 140, 112);

    ai::hspatt(table, 1, 1, 0, checkerboard);  // a one-cell pattern: solid again
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
}

// A grey panel whose inside is the scissor; a red and a patterned rectangle reach
// past it on every side and must stop at its edges.
void clipped_rectangles() {
    solid(7, 16, 344, 160, 120);
    ai::hshs(table, scale_x(32), int16_t(scale_x(160) - 1), int16_t(scale_y(448) - 1), scale_y(360));
    solid(4, 0, 336, 96, 136);
    ai::hscol(table, 15);
    ai::hsbcol(table, 1);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_overpaint);
    ai::hspatt(table, 8, 8, 0, checkerboard);
    rect(96, 336, 96, 136);
    ai::hspatt(table, 1, 1, 0, checkerboard);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
    ai::hshs_whole_screen(table);
}

// Stripes of colours 0 to 7; the middle third gets colour 15 through update mask 04h
// (colour | 4), the bottom third colour 0 through mask 03h (colour & 4).
void plane_mask() {
    for (int c = 0; c < 8; ++c) solid(uint8_t(c), 192 + c * 26, 344, 26, 120);
    ai::hsbp(table, 0x04, 0xFF, 0xFF);
    solid(15, 192, 384, 208, 40);
    ai::hsbp(table, 0x03, 0xFF, 0xFF);
    solid(0, 192, 424, 208, 40);
    ai::hsbp(table, 0xFF, 0xFF, 0xFF);
}

// In 256 colours: entries 16 to 255 loaded with a rainbow (red, yellow, green, cyan,
// blue, magenta and back to red, 40 entries a step), drawn as 240 thin columns across the
// bottom of the gradient panel.
void rainbow() {
    static ai::PaletteEntry entries[240];   // red, blue, green
    for (int i = 0; i < 240; ++i) {
        const int step = i / 40, k = (i % 40) * 255 / 39;
        uint8_t r = 0, g = 0, b = 0;
        switch (step) {
            case 0: r = 255, g = uint8_t(k); break;
            case 1: r = uint8_t(255 - k), g = 255; break;
            case 2: g = 255, b = uint8_t(k); break;
            case 3: g = uint8_t(255 - k), b = 255; break;
            case 4: b = 255, r = uint8_t(k); break;
            default: r = 255, b = uint8_t(255 - k); break;
        }
        entries[i] = {r, b, g, 0};
    }
    ai::hldpal(table, 16, 240, entries);
    for (int i = 0; i < 240; ++i) {
        ai::hscol(table, uint8_t(16 + i));
        const int16_t left = int16_t(scale_x(424) + i * (scale_x(200)) / 240);
        const int16_t right = int16_t(scale_x(424) + (i + 1) * (scale_x(200)) / 240);
        ai::hrect(table, left, scale_y(436), int16_t(right - left), int16_t(scale_y(456) - scale_y(436)));
    }
}

// Colours 8 to 14 loaded with a gradient from dark red through yellow, shown as bars
// between black (0) and white (15); the colour strip's right half changes with them.
void palette_gradient() {
    static const ai::PaletteEntry fire[7] = {  // red, blue, green
        {0x40, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0xC0, 0x00, 0x20, 0}, {0xFF, 0x00, 0x40, 0},
        {0xFF, 0x00, 0x80, 0}, {0xFF, 0x20, 0xC0, 0}, {0xFF, 0x80, 0xFF, 0},
    };
    ai::hldpal(table, 8, 7, fire);
    const uint8_t bars[9] = {0, 8, 9, 10, 11, 12, 13, 14, 15};
    solid(7, 416, 344, 208, 120);
    for (int i = 0; i < 9; ++i) solid(bars[i], 424 + i * 22, 352, 22, 104);
    if (bits_per_pixel == 8) rainbow();
}

// ---------------------------------------------------------------- lines, markers, areas

ai::Point at(int32_t x, int32_t y) { return ai::Point{scale_x(x), scale_y(y)}; }

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const ai::Point p[2] = {at(x0, y0), at(x1, y1)};
    ai::hline(table, p, 2);
}

// Line types 1 to 8 on a grey panel, thin on the left, 3 pixels wide on the right;
// the dashes' gaps leave the panel alone (type 8 draws nothing then).
void line_types() {
    solid(7, 16, 16, 608, 128);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
    for (uint8_t type = 1; type <= 8; ++type) {
        ai::hslt(table, type);
        ai::hscol(table, uint8_t(type == 7 ? 0 : type));
        const int32_t y = 16 + type * 14;
        ai::hslw(table, 1);
        line(32, y, 304, y);
        ai::hslw(table, 3);
        line(336, y, 608, y);
    }
    ai::hslw(table, 1);
    ai::hslt(table, 7);
}

// Lines from a centre in 32 directions, every octant, in colours 9 to 15.
void fan() {
    static const int8_t directions[32][2] = {
        {96, 0}, {94, 19}, {89, 37}, {80, 53}, {68, 68}, {53, 80}, {37, 89}, {19, 94},
        {0, 96}, {-19, 94}, {-37, 89}, {-53, 80}, {-68, 68}, {-80, 53}, {-89, 37}, {-94, 19},
        {-96, 0}, {-94, -19}, {-89, -37}, {-80, -53}, {-68, -68}, {-53, -80}, {-37, -89}, {-19, -94},
        {0, -96}, {19, -94}, {37, -89}, {53, -80}, {68, -68}, {80, -53}, {89, -37}, {94, -19},
    };
    for (int i = 0; i < 32; ++i) {
        ai::hscol(table, uint8_t(9 + i % 7));
        line(120, 256, 120 + directions[i][0], 256 + directions[i][1] * 3 / 4);
    }
}

// A five-pointed star drawn as one polyline in exclusive or over two colours.
const int16_t star[6][2] = {{336, 160}, {380, 304}, {264, 216}, {408, 216}, {292, 304}, {336, 160}};

void xor_star() {
    halves(2, 4, 240, 152, 192, 160);
    ai::Point p[6];
    for (int i = 0; i < 6; ++i) p[i] = at(star[i][0], star[i][1]);
    ai::hsmx(table, ai::mix_xor, ai::mix_leave_alone);
    ai::hscol(table, 15);
    ai::hline(table, p, 6);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
}

// Markers: a 7 x 7 ring in colours 10 to 14, and an 8 x 8 multicolour diamond.
const uint8_t ring[7] = {0x38, 0x8A, 0x0C, 0x18, 0x28, 0x8E, 0x00};   // 49 bits, rows of 7
const uint8_t diamond8[8] = {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18};
uint8_t diamond_colours[64];

void markers() {
    solid(1, 448, 152, 176, 160);
    ai::hsbcol(table, 1);
    ai::hsmark(table, 7, 7, 0, ring);
    for (int i = 0; i < 15; ++i) {
        ai::hscol(table, uint8_t(10 + i % 5));
        ai::hmrk(table, scale_x(468 + (i % 5) * 34), scale_y(172 + (i / 5) * 28));
    }
    for (int i = 0; i < 64; ++i) diamond_colours[i] = uint8_t(9 + (i / 8 + i % 8) % 7);
    ai::hsmark(table, 8, 8, 0x80, diamond8, diamond_colours);
    for (int i = 0; i < 5; ++i) ai::hmrk(table, scale_x(468 + i * 34), scale_y(280));
}

// An area of `count` points of the 640 x 480 grid.
void area(const int16_t (*points)[2], int count) {
    ai::Point p[16];
    for (int i = 0; i < count; ++i) p[i] = at(points[i][0], points[i][1]);
    ai::hbar(table);
    ai::hline(table, p, uint16_t(count));
    ai::hear(table);
}

// Filled figures: the star by the even-odd rule (its middle stays empty), a patterned
// triangle, and a rectangle filled in exclusive or across two colours.
void areas() {
    int16_t filled_star[6][2];
    for (int i = 0; i < 6; ++i) filled_star[i][0] = int16_t(star[i][0] - 240), filled_star[i][1] = int16_t(star[i][1] + 176);
    ai::hscol(table, 14);
    area(filled_star, 5);

    static const int16_t triangle[3][2] = {{224, 464}, {320, 336}, {416, 464}};
    ai::hscol(table, 15);
    ai::hsbcol(table, 4);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_overpaint);
    ai::hspatt(table, 8, 8, 0, diagonal);
    area(triangle, 3);
    ai::hspatt(table, 1, 1, 0, checkerboard);

    halves(3, 5, 448, 336, 176, 128);
    static const int16_t slanted[4][2] = {{464, 352}, {600, 368}, {608, 448}, {472, 456}};
    ai::hsmx(table, ai::mix_xor, ai::mix_leave_alone);
    ai::hscol(table, 12);
    area(slanted, 4);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
}

// ---------------------------------------------------------------- text, images, cells

// Character sets made from the video BIOS's 8 x 14 font: the index table gives code c
// the font's 14 bytes at 14 c.
uint16_t font_index[95];
ai::CharacterSet bitmap_set, multi_plane_set, stroke_set;

// Strokes of P, E, L, V, O from the cell's bottom-left pixel (direction << 5 | draw <<
// 4 | length; directions 0 right, 2 up, 4 left, 6 down, 7 down-right, 1 up-right).
const uint8_t strokes[] = {
    0x5A, 0x15, 0xD5, 0x95, 0x00,                          // P
    0x16, 0x86, 0x55, 0x14, 0x84, 0x55, 0x16, 0x00,        // E
    0x5A, 0xCA, 0x16, 0x00,                                // L
    0x4A, 0xD5, 0xF5, 0x35, 0x55, 0x51, 0x00,              // V
    0x5A, 0x16, 0xDA, 0x96, 0x00,                          // O
};
const uint16_t stroke_index[5] = {0, 5, 13, 17, 24};       // codes 'P' 'Q' 'R' 'S' 'T' stand for P E L V O

void make_character_sets() {
    const FarPtr font = bios::font_8x14();
    for (int c = 0; c < 95; ++c) font_index[c] = uint16_t((0x20 + c) * 14);
    bitmap_set = {};
    bitmap_set.cell_width = 8;
    bitmap_set.cell_height = 14;
    bitmap_set.index = far::own(font_index);
    bitmap_set.first = 0x20;
    bitmap_set.last = 0x7E;
    bitmap_set.plane0 = font;
    // Planes 0 and 1 the characters, plane 2 the same one row lower: letters with a
    // shadow below them, in the colours of HXLATE.
    multi_plane_set = bitmap_set;
    multi_plane_set.flags = ai::multi_plane;
    multi_plane_set.plane1 = font;
    multi_plane_set.plane2 = FarPtr{uint16_t(font.offset - 1), font.segment};
    stroke_set = {};
    stroke_set.type = ai::stroke_characters;
    stroke_set.cell_width = 14;
    stroke_set.cell_height = 12;
    stroke_set.index = far::own(stroke_index);
    stroke_set.first = 'P';
    stroke_set.last = 'T';
    stroke_set.plane0 = far::own(strokes);
}

void text_kinds() {
    solid(1, 16, 16, 608, 112);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
    ai::hscs(table, bitmap_set);
    const char* const lines[3] = {"Bit-map characters from the video BIOS's 8 x 14 font,",
                                  "drawn on the screen's own background (mix leave alone)", "and opaque:"};
    for (int i = 0; i < 3; ++i) {
        ai::hscol(table, uint8_t(15 - i));
        const ai::Point p = at(32, 36 + i * 16);
        ai::hchst(table, p.x, p.y, lines[i]);
    }
    ai::hsmx(table, ai::mix_overpaint, ai::mix_overpaint);
    ai::hscol(table, 0);
    ai::hsbcol(table, 14);
    ai::Point p = at(128, 68);
    ai::hchst(table, p.x, p.y, " PELVO-16 and PELVO256 ");
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
    ai::hsbcol(table, 1);
    static const uint8_t colours[8] = {1, 14, 14, 14, 8, 14, 14, 14};   // 0 panel, 3 letter, 4 shadow
    ai::hxlate(table, colours);
    ai::hscs(table, multi_plane_set);
    p = at(32, 100);
    ai::hchst(table, p.x, p.y, "Multi-plane characters");
    ai::hscs(table, stroke_set);
    ai::hscol(table, 10);
    p = at(352, 102);
    ai::hchst(table, p.x, p.y, "PQRST");
    ai::hscol(table, 11);
    p = at(448, 102);
    ai::hchst(table, p.x, p.y, "TSRQP");
}

// A 96 x 64 image of colour bands written, read back and written again beside it, then
// copied whole and by its colour bit 0 (in white on blue).
uint8_t image[96 * 64], read_back[96 * 64];

void images_and_copies() {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) image[y * 96 + x] = uint8_t(((x / 6) ^ (y / 8)) & 15);
    const ai::Point a = at(24, 144), b = at(136, 144), c = at(248, 144), d = at(360, 144);
    ai::hbbw(table, 96, 64, a.x, a.y);
    ai::hbbchn(table, image, sizeof image);
    ai::hbbr(table, 96, 64, a.x, a.y);
    ai::hbbchn(table, read_back, sizeof read_back);
    ai::hbbw(table, 96, 64, b.x, b.y);
    ai::hbbchn(table, read_back, sizeof read_back);
    ai::hbbc(table, 8, 96, 64, 0, a.x, a.y, c.x, c.y);
    ai::hscol(table, 15);
    ai::hsbcol(table, 1);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_overpaint);
    ai::hbbc(table, 0, 96, 64, 0, a.x, a.y, d.x, d.y);
    ai::hsmx(table, ai::mix_overpaint, ai::mix_leave_alone);
}

// A block of cells from the bitmap set, scrolled up one row, with a cursor.
uint8_t cells[2 * 40 * 6];

void alphanumerics(int32_t cell_rows) {
    ai::asfont(table, 0, bitmap_set);
    static const char* const text[6] = {
        "Alphanumeric cells through ABLKCGA:     ", "code and colours, two bytes a cell,     ",
        "the colours of each cell its own.       ", "This block was written one row lower   ",
        "and scrolled up by one row with ASCROLL,", "then this row was written below it;     ",
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 40; ++c) {
            cells[2 * (r * 40 + c)] = uint8_t(text[r][c]);
            cells[2 * (r * 40 + c) + 1] = uint8_t((c / 8 % 2 ? 0x10 : 0x40) | (r % 2 ? 0x0E : 0x0F));
        }
    static const char last_row[41] = "the cursor stands at its first cell.    ";
    const uint8_t row = uint8_t(cell_rows - 8);
    ai::ablkcga(table, 2, uint8_t(row + 1), 40, 5, cells, 40, 0);
    ai::ascroll(table, 2, uint8_t(row + 1), 40, 5, 2, row);
    ai::ablkcga(table, 2, uint8_t(row + 5), 40, 1, cells + 2 * 40 * 5, 40, 0);
    for (int c = 0; c < 40; ++c) cells[2 * c] = uint8_t(last_row[c]);
    ai::ablkcga(table, 2, uint8_t(row + 6), 40, 1, cells, 40, 0x80);   // underlined
    ai::acursor(table, 2, uint8_t(row + 6));
    ai::ascur(table, 0, 13, 0);
}

// Opens the adapter in `mode` and draws one of the pictures.
enum Picture { rectangles_picture, lines_picture, text_picture };

void draw(uint8_t mode, Picture picture) {
    static const char* const names[3] = {"DEMO: AI mode ", "DEMO: lines, markers and areas, AI mode ",
                                         "DEMO: text, images, copies and alphanumerics, AI mode "};
    out::text(names[picture]);
    out::dec(mode);
    out::text("\r\n");
    ai::hopen(table, ai::open_keep_palette, mode);
    ai::hldpal_default(table);
    ai::hegs(table);
    ai::hinit(table, task_state);
    const ai::ModeRecord m = ai::hqmode(table);
    screen_width = m.width ? m.width : 640;  // a driver that gives no record: the smallest screen
    screen_height = m.height ? m.height : 480;
    bits_per_pixel = m.bits_per_pixel;

    if (picture == lines_picture) {
        line_types();
        fan();
        xor_star();
        markers();
        areas();
        return;
    }
    if (picture == text_picture) {
        make_character_sets();
        text_kinds();
        images_and_copies();
        alphanumerics(screen_height / m.cell_height);
        return;
    }
    colour_strip();
    mixed_rectangles();
    patterned_rectangles();
    clipped_rectangles();
    plane_mask();
    palette_gradient();
}

}  // namespace

extern "C" int main(uint16_t psp) {
    uint8_t modes[8];
    int mode_count = 0;
    bool close = false;
    int chosen = -1;   // the picture of /L or /T
    const uint8_t tail_length = far::read8(psp, 0x80);
    for (uint8_t i = 0; i < tail_length; ++i) {
        const char c = char(far::read8(psp, uint16_t(0x81 + i)));
        if (c == ' ' || c == '\t' || c == '\r') continue;
        if (c >= '0' && c <= '4' && mode_count < 8) {
            modes[mode_count++] = uint8_t(c - '0');
        } else if (c == '/' && i + 1 < tail_length && (far::read8(psp, uint16_t(0x82 + i)) | 0x20) == 'c') {
            close = true;
            ++i;
        } else if (c == '/' && i + 1 < tail_length && (far::read8(psp, uint16_t(0x82 + i)) | 0x20) == 'l') {
            chosen = lines_picture;
            ++i;
        } else if (c == '/' && i + 1 < tail_length && (far::read8(psp, uint16_t(0x82 + i)) | 0x20) == 't') {
            chosen = text_picture;
            ++i;
        } else {
            out::text("usage: DEMO [/L | /T] [mode 0 to 4]... [/C]\r\n");
            return 2;
        }
    }
    const bool tour = mode_count == 0 && !close && chosen < 0;
    if (tour) {
        modes[0] = 0, modes[1] = 1, mode_count = 2;
        close = true;
    }

    table = ai::find_entry_table();
    if (table.is_null()) {
        out::text("No AI driver answers on INT 7Fh.\r\n");
        return 1;
    }
    const bool wait = tour && dos::input_is_console();
    for (int i = 0; i < mode_count; ++i)
        for (int picture = rectangles_picture; picture <= text_picture; ++picture) {
            if (!tour && picture != (chosen < 0 ? rectangles_picture : chosen)) continue;
            draw(modes[i], Picture(picture));
            if (wait) bios::wait_key();
        }
    if (close) ai::hclose(table);
    return 0;
}

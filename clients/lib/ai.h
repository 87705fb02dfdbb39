// How a client program reaches the AI: the INT 7Fh query and far calls through the
// entry table with a parameter block.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "platform/far.h"

namespace ai {

// The entry table, or a null pointer when no AI answers on INT 7Fh.
inline FarPtr find_entry_table() {
    if (far::vector(0x7F).is_null()) return FarPtr{0, 0};
    const dos::AiQuery q = dos::query_ai();
    return q.carry ? FarPtr{0, 0} : q.entry_table;
}

// Calls AI function n with a parameter block in the program's own segment.
inline void call(FarPtr table, int n, void* block) {
    // A static target: the pushes below move ESP, so no stack operand may follow them.
    static FarPtr entry asm("entry_target");
    entry = far::read_ptr(table.segment, uint16_t(table.offset + 4 * n));
    asm volatile("pushw %%ds\n\tpushw %w0\n\tlcallw *entry_target"
                 : : "r"(block) : "memory", "cc");
}

// ---------------------------------------------------------------- typed calls
// One helper per AI function the clients use: each builds the function's parameter
// block on the stack (SS = DS in a client) and calls through the entry table.

// Entry-table numbers of those functions.
enum Function : uint8_t {
    HLINE = 0, HBAR = 5, HEAR = 6, HSCOL = 7, HOPEN = 8, HSMX = 9, HSBCOL = 10, HSLT = 11, HSLW = 12,
    HEGS = 13, HSPATTO = 17, HSPATT = 18, HLDPAL = 19, HSHS = 20, HQMODE = 29, HQDPS = 31, HRECT = 32,
    HSBP = 33, HCLOSE = 34, HINIT = 48, HMRK = 50, HSMARK = 52,
    HBBW = 21, HBBR = 23, HBBCHN = 24, HBBC = 25, HXLATE = 36, HSCS = 37, HCHST = 38,
    ABLKCGA = 41, ASCROLL = 43, ACURSOR = 44, ASCUR = 45, ASFONT = 46,
};

// AI mix codes (HSMX).
enum Mix : uint8_t { mix_or = 1, mix_overpaint = 2, mix_xor = 4, mix_leave_alone = 5, mix_and = 17 };
// HOPEN flag bits.
enum OpenFlags : uint8_t { open_keep_palette = 0x40, open_keep_mode_and_screen = 0x80 };

// The mode record HQMODE returns (the fields the clients read).
struct [[gnu::packed]] ModeRecord {
    uint16_t length;
    uint8_t mode, other_2[4], cell_width, cell_height, bits_per_pixel;
    uint16_t width, height;
    uint8_t other_6[6];
};
static_assert(sizeof(ModeRecord) == 20);

// An HLDPAL palette entry: 8-bit red, blue, green and an unused byte.
struct PaletteEntry {
    uint8_t red, blue, green, unused;
};

// The caller's task state: 183 bytes at offset 0 of a segment of its own.
struct alignas(16) TaskStateBuffer {
    uint8_t bytes[183];
    uint16_t segment() const { return uint16_t(far::own_segment() + (reinterpret_cast<uintptr_t>(this) >> 4)); }
};

// Parameter blocks by shape: the length word (the bytes that follow), then bytes, words
// or double words.
struct [[gnu::packed]] Block2 { uint16_t length; uint8_t a, b; };
struct [[gnu::packed]] Block3 { uint16_t length; uint8_t a, b, c; };
struct [[gnu::packed]] Words { uint16_t length; int16_t w[4]; };
struct [[gnu::packed]] Dwords { uint16_t length; uint32_t d[3]; };

// HOPEN with flags and a requested mode; returns the mode in force.
inline uint8_t hopen(FarPtr t, uint8_t flags, uint8_t mode) {
    Block3 b{3, flags, mode, 0};
    call(t, HOPEN, &b);
    return b.b;
}
inline void hclose(FarPtr t) { uint16_t length = 0; call(t, HCLOSE, &length); }
inline void hegs(FarPtr t) { uint16_t length = 0; call(t, HEGS, &length); }
inline void hinit(FarPtr t, const TaskStateBuffer& state) {
    Words b{2, {int16_t(state.segment())}};
    call(t, HINIT, &b);
}
inline ModeRecord hqmode(FarPtr t) {
    ModeRecord r{};
    r.length = 18;
    call(t, HQMODE, &r);
    return r;
}
inline void hscol(FarPtr t, uint32_t colour) { Dwords b{4, {colour}}; call(t, HSCOL, &b); }
inline void hsbcol(FarPtr t, uint32_t colour) { Dwords b{4, {colour}}; call(t, HSBCOL, &b); }
inline void hsmx(FarPtr t, uint8_t foreground, uint8_t background) {
    Block2 b{2, foreground, background};
    call(t, HSMX, &b);
}
inline void hsbp(FarPtr t, uint32_t update, uint32_t second, uint32_t display) {
    Dwords b{12, {update, second, display}};
    call(t, HSBP, &b);
}
// HSHS with corners, and with length 0 (the whole screen).
inline void hshs(FarPtr t, int16_t left, int16_t right, int16_t bottom, int16_t top) {
    Words b{8, {left, right, bottom, top}};
    call(t, HSHS, &b);
}
inline void hshs_whole_screen(FarPtr t) { uint16_t length = 0; call(t, HSHS, &length); }
inline void hrect(FarPtr t, int16_t x, int16_t y, int16_t width, int16_t height) {
    Words b{8, {x, y, width, height}};
    call(t, HRECT, &b);
}
// HSPATT: a w x h pattern bit map of the caller's (and its colour array for a colour pattern).
inline void hspatt(FarPtr t, uint8_t w, uint8_t h, uint8_t flags, const void* bits,
                   const void* colours = nullptr) {
    struct [[gnu::packed]] { uint16_t length; uint8_t w, h, flags, unused; uint16_t unused2; FarPtr bits, colours; } b{
        14, w, h, flags, 0, 0, far::own(bits), colours ? far::own(colours) : FarPtr{0, 0}};
    call(t, HSPATT, &b);
}
inline void hspatto(FarPtr t, int16_t x, int16_t y) { Words b{4, {x, y}}; call(t, HSPATTO, &b); }
// Lines, areas and markers.
struct Point {
    int16_t x, y;
};
// HLINE through `count` points (at most 16).
inline void hline(FarPtr t, const Point* points, uint16_t count) {
    struct [[gnu::packed]] { uint16_t length; Point p[16]; } b;
    b.length = uint16_t(4 * count);
    for (uint16_t i = 0; i < count; ++i) b.p[i] = points[i];
    call(t, HLINE, &b);
}
// HSLT with a predefined line type (1 to 8).
inline void hslt(FarPtr t, uint8_t type) {
    struct [[gnu::packed]] { uint16_t length; uint8_t type, unused; FarPtr user; } b{6, type, 0, FarPtr{0, 0}};
    call(t, HSLT, &b);
}
inline void hslw(FarPtr t, uint8_t width) { Block2 b{2, width, 0}; call(t, HSLW, &b); }
inline void hbar(FarPtr t) { uint16_t length = 0; call(t, HBAR, &length); }
inline void hear(FarPtr t) { Block2 b{2, 0, 0}; call(t, HEAR, &b); }
// HSMARK: a w x h marker shape of the caller's (and its colours when bit 7 of flags is set).
inline void hsmark(FarPtr t, uint8_t w, uint8_t h, uint8_t flags, const void* shape,
                   const void* colours = nullptr) {
    struct [[gnu::packed]] { uint16_t length; uint8_t w, h, flags, unused; uint16_t unused2; FarPtr shape, colours; } b{
        14, w, h, flags, 0, 0, far::own(shape), colours ? far::own(colours) : FarPtr{0, 0}};
    call(t, HSMARK, &b);
}
// HMRK at one point.
inline void hmrk(FarPtr t, int16_t x, int16_t y) { Words b{4, {x, y}}; call(t, HMRK, &b); }

// Character sets: the header the driver reads (the fields the clients fill in).
struct [[gnu::packed]] CharacterSet {
    uint8_t unused_0, type, unused_2[5], cell_width, cell_height, unused_9[4], flags;
    FarPtr index, spacing;
    uint8_t first, last;
    FarPtr plane0;
    uint16_t unused_28;
    FarPtr plane1;
    uint16_t unused_34;
    FarPtr plane2;
    uint16_t unused_40;
};
static_assert(sizeof(CharacterSet) == 42);
constexpr uint8_t stroke_characters = 3;
constexpr uint8_t multi_plane = 0x40;   // CharacterSet flags

inline void hscs(FarPtr t, const CharacterSet& set) {
    struct [[gnu::packed]] { uint16_t length; FarPtr set; } b{4, far::own(&set)};
    call(t, HSCS, &b);
}
// HXLATE: the colours of multi-plane pixel values 0 to 7.
inline void hxlate(FarPtr t, const uint8_t (&colours)[8]) {
    struct [[gnu::packed]] { uint16_t length; uint32_t c[8]; } b;
    b.length = 32;
    for (int i = 0; i < 8; ++i) b.c[i] = colours[i];
    call(t, HXLATE, &b);
}
// HCHST: a string of up to 60 codes with the first cell's bottom-left pixel at (x, y).
inline void hchst(FarPtr t, int16_t x, int16_t y, const char* text) {
    struct [[gnu::packed]] { uint16_t length; int16_t x, y; char codes[60]; } b;
    uint16_t n = 0;
    while (text[n] && n < sizeof b.codes) b.codes[n] = text[n], ++n;
    b.length = uint16_t(4 + n);
    b.x = x, b.y = y;
    call(t, HCHST, &b);
}

// Image transfers: HBBW or HBBR of a width x height image at (x, y) in format 8 (a
// byte a pixel), the data then given to HBBCHN in one chunk.
inline void hbbw(FarPtr t, uint16_t width, uint16_t height, int16_t x, int16_t y) {
    struct [[gnu::packed]] { uint16_t length, format, width, height; int16_t x, y; } b{10, 8, width, height, x, y};
    call(t, HBBW, &b);
}
inline void hbbr(FarPtr t, uint16_t width, uint16_t height, int16_t x, int16_t y) {
    struct [[gnu::packed]] { uint16_t length, format, width, height, colour_bit; int16_t x, y; } b{
        12, 8, width, height, 0, x, y};
    call(t, HBBR, &b);
}
inline void hbbchn(FarPtr t, void* data, uint16_t size) {
    struct [[gnu::packed]] { uint16_t length; FarPtr data; uint16_t size; } b{6, far::own(data), size};
    call(t, HBBCHN, &b);
}
// HBBC: all colours (format 8) or colour bit `bit` in the two colours (format 0).
inline void hbbc(FarPtr t, uint16_t format, int16_t width, int16_t height, uint16_t bit, int16_t sx, int16_t sy,
                 int16_t dx, int16_t dy) {
    struct [[gnu::packed]] { uint16_t length, format; int16_t width, height; uint16_t bit; int16_t sx, sy, dx, dy; } b{
        16, format, width, height, bit, sx, sy, dx, dy};
    call(t, HBBC, &b);
}

// Alphanumerics.
inline void asfont(FarPtr t, uint8_t slot, const CharacterSet& set) {
    struct [[gnu::packed]] { uint16_t length; uint8_t slot, unused; FarPtr set; } b{6, slot, 0, far::own(&set)};
    call(t, ASFONT, &b);
}
// ABLKCGA of width x height cells (code, colours) from `cells`, rows `row_length` cells apart.
inline void ablkcga(FarPtr t, uint8_t column, uint8_t row, uint8_t width, uint8_t height, const void* cells,
                    uint8_t row_length, uint8_t attribute) {
    struct [[gnu::packed]] { uint16_t length; uint8_t column, row, width, height; FarPtr cells; uint8_t row_length, attribute; } b{
        10, column, row, width, height, far::own(cells), row_length, attribute};
    call(t, ABLKCGA, &b);
}
inline void ascroll(FarPtr t, uint8_t sc, uint8_t sr, uint8_t w, uint8_t h, uint8_t dc, uint8_t dr) {
    struct [[gnu::packed]] { uint16_t length; uint8_t sc, sr, w, h, dc, dr; } b{6, sc, sr, w, h, dc, dr};
    call(t, ASCROLL, &b);
}
inline void acursor(FarPtr t, uint8_t column, uint8_t row) { Block2 b{2, column, row}; call(t, ACURSOR, &b); }
inline void ascur(FarPtr t, uint8_t top, uint8_t bottom, uint8_t type) { Block3 b{3, top, bottom, type}; call(t, ASCUR, &b); }

// HLDPAL from the caller's entries, and the default palette.
struct [[gnu::packed]] LoadPaletteBlock {
    uint16_t length;
    uint8_t source, unused;
    uint16_t first, count;
    FarPtr entries;
};
inline void hldpal(FarPtr t, uint16_t first, uint16_t count, const PaletteEntry* entries) {
    LoadPaletteBlock b{10, 0, 0, first, count, far::own(entries)};
    call(t, HLDPAL, &b);
}
inline void hldpal_default(FarPtr t) {
    LoadPaletteBlock b{10, 1, 0, 0, 0, FarPtr{0, 0}};
    call(t, HLDPAL, &b);
}

}  // namespace ai

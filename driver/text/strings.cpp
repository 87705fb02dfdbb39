// Graphics text: HSCS selects the character set, HXLATE the colours of multi-plane
// characters, HCHST and HCCHST draw strings.  The set is the application's and is
// read in place at every string; a character is drawn only when its whole cell lies
// inside the scissor.
#include <cstdint>

#include "core/far_copy.h"
#include "core/globals.h"
#include "core/task_state.h"
#include "draw/clip.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"
#include "text/cells.h"

namespace {

constexpr uint8_t stroke_type = 3;
constexpr uint8_t proportional_flag = 0x20;
constexpr uint8_t multi_plane_flag = 0x40;
constexpr uint8_t overpaint = 2, leave_alone = 5;   // internal mix codes

// The character-set header from its byte 13 on, as far as the strings read it.
struct __attribute__((packed)) SetHeader {
    uint8_t flags;
    FarPtr index, spacing;
    uint8_t first, last;
    FarPtr plane0;
};
static_assert(sizeof(SetHeader) == 15);

struct Font {
    SetHeader h;
    uint8_t type, width, height;
    FarPtr plane1, plane2;
};
Font font;

// How the string's characters are drawn, chosen once per string.
enum class Method : uint8_t { strokes, strokes_mixed, planes, planes_mixed, glyph, glyph_transparent, glyph_mixed };

struct Scissor {
    int16_t left, right, bottom, top;
};
static_assert(TS(scissor_right) == TS(scissor_left) + 2 && TS(scissor_top) == TS(scissor_left) + 6);
Scissor scissor;

// A character's definition offset (index-table entry) and spacing.
struct Glyph {
    uint16_t entry;
    int8_t shift, reduction;   // a: drawn that far left of the pen; b: the advance is width - b
};

FarPtr char_set() { return FarPtr{ts::read16<TS(char_set)>(), ts::read16<TS(char_set) + 2>()}; }

Glyph glyph_of(uint8_t code) {
    if (code < font.h.first || code > font.h.last) code = font.h.first;
    const uint16_t i = uint16_t(code - font.h.first);
    Glyph g{far::read16(font.h.index + uint16_t(2 * i)), 0, 0};
    if (font.h.flags & proportional_flag) {
        const uint16_t s = far::read16(font.h.spacing + uint16_t(2 * i));
        g.shift = int8_t(s);
        g.reduction = int8_t(s >> 8);
    }
    return g;
}

// Reads the selected set's header; false when there is nothing to draw with it.
bool read_font(FarPtr set) {
    far_copy(far::own(&font.h), set + 13, sizeof font.h);
    font.width = far::read8(set + 7);
    font.height = far::read8(set + 8);
    font.type = far::read8(set + 1);
    if (font.type != stroke_type && (font.h.flags & multi_plane_flag)) {
        font.plane1 = far::read_ptr(set.segment, uint16_t(set.offset + 30));
        font.plane2 = far::read_ptr(set.segment, uint16_t(set.offset + 36));
    }
    return font.width && font.height;
}

Method choose_method(bool strokes) {
    const bool mixing = draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison);
    if (strokes) return mixing ? Method::strokes_mixed : Method::strokes;
    const bool plain = !mixing && attributes.bg_mix == overpaint;
    if (font.h.flags & multi_plane_flag) return plain ? Method::planes : Method::planes_mixed;
    if (plain) return Method::glyph;
    if (!(draw_flags & draw_flag::fg_mix_not_overpaint) && attributes.bg_mix == leave_alone)
        return Method::glyph_transparent;
    return Method::glyph_mixed;
}

// The background box of a stroke string of `count` codes at `codes` in the block,
// from pen x along baseline y, clipped to the scissor and the screen.
void background_box(int16_t x, int16_t y, uint16_t codes, uint16_t count) {
    const DrawAttributes& a = attributes;
    int32_t left = x, extent = int32_t(count) * font.width;
    if (font.h.flags & proportional_flag) {
        const Glyph first = glyph_of(block::read8(codes));
        left -= first.shift;
        extent = first.shift;
        for (uint16_t i = 0; i < count; ++i) extent += font.width - glyph_of(block::read8(uint16_t(codes + i))).reduction;
    }
    // Only the part from 0 to 32766 can meet the screen; so cut, the sums stay in 16 bits.
    int32_t right = left + extent - 1, top = int32_t(y) - font.height + 1;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > 32766) right = 32766;
    if (right < left || y < top) return;
    if (!clip_rect(int16_t(left), int16_t(top), int16_t(right - left + 1), int16_t(y - top + 1))) return;
    const ClipRect& r = clipped;
    if (a.bg_mix == overpaint && !(draw_flags & draw_flag::comparison))
        bk_fill_rect(r.x1, r.y1, r.x2, r.y2, a.bg_colour);
    else
        bk_fill_rect_mixed(r.x1, r.y1, r.x2, r.y2, a.bg_colour, a.bg_mix, a.cmp_colour, a.cmp_function);
}

// Draws the `count` codes at offset `codes` of the block from pen x with baseline y.
void draw_string(int16_t x, int16_t y, uint16_t codes, uint16_t count) {
    if (!read_font(char_set()) || count == 0) return;
    load_attributes();
    const DrawAttributes& a = attributes;
    const bool strokes = font.type == stroke_type;
    const Method method = choose_method(strokes);
    if (strokes && (draw_flags & (draw_flag::bg_mix_not_leave | draw_flag::comparison)))
        background_box(x, y, codes, count);
    far_copy(far::own(&scissor), task_state + TS(scissor_left), sizeof scissor);
    const uint16_t w = font.width, h = font.height;
    const int32_t top = int32_t(y) - h + 1;
    const FarPtr xlate = task_state + TS(colour_xlate);
    int32_t pen = x;
    for (uint16_t i = 0; i < count; ++i) {
        const Glyph g = glyph_of(block::read8(uint16_t(codes + i)));
        const int32_t left = pen - g.shift;
        pen += w - g.reduction;
        if (!cell_inside_scissor(left, top, w, h, scissor.left, scissor.right, scissor.top, scissor.bottom))
            continue;
        const int16_t cx = int16_t(left), cy = int16_t(top);
        const FarPtr p0 = font.h.plane0 + g.entry;
        switch (method) {
            case Method::strokes: bk_draw_strokes(cx, y, p0, w, h, a.fg_colour); break;
            case Method::strokes_mixed:
                bk_draw_strokes_mixed(cx, y, p0, w, h, a.fg_colour, a.fg_mix, a.cmp_colour, a.cmp_function);
                break;
            case Method::planes:
                bk_draw_glyph_planes(cx, cy, p0, font.plane1 + g.entry, font.plane2 + g.entry, xlate, w, h,
                                     a.fg_colour, a.bg_colour, default_colour_flag);
                break;
            case Method::planes_mixed:
                bk_draw_glyph_planes_mixed(cx, cy, p0, font.plane1 + g.entry, font.plane2 + g.entry, xlate, w, h,
                                           a.fg_colour, a.bg_colour, a.fg_mix, a.bg_mix, a.cmp_colour,
                                           a.cmp_function, default_colour_flag);
                break;
            case Method::glyph: bk_draw_glyph(cx, cy, p0, w, h, a.fg_colour, a.bg_colour); break;
            case Method::glyph_transparent: bk_draw_glyph_transparent(cx, cy, p0, w, h, a.fg_colour); break;
            case Method::glyph_mixed:
                bk_draw_glyph_mixed(cx, cy, p0, w, h, a.fg_colour, a.bg_colour, a.fg_mix, a.bg_mix, a.cmp_colour,
                                    a.cmp_function);
                break;
        }
    }
}

bool no_char_set() { return !ts::present() || char_set().is_null(); }

}  // namespace

// Nothing is read from the set until a string is drawn.
void HSCS() {
    if (!ts::present()) return;
    ts::write16<TS(char_set)>(block::read16(2));
    ts::write16<TS(char_set) + 2>(block::read16(4));
}

// The low byte of each of the 8 four-byte entries.
void HXLATE() {
    if (!ts::present()) return;
    for (uint16_t v = 0; v < 8; ++v) far::write8(task_state + uint16_t(TS(colour_xlate) + v), block::read8(uint16_t(2 + 4 * v)));
}

// A block too short to hold x and y changes nothing; the current position becomes
// (x, y) whatever the string.
void HCHST() {
    const uint16_t length = block::length();
    if (no_char_set() || length < 4) return;
    const int16_t x = block::read_signed(2), y = block::read_signed(4);
    ts::write16<TS(cur_x)>(uint16_t(x));
    ts::write16<TS(cur_y)>(uint16_t(y));
    draw_string(x, y, 6, uint16_t(length - 4));
}

// From the current position, which stays where it is.
void HCCHST() {
    if (no_char_set()) return;
    draw_string(int16_t(ts::read16<TS(cur_x)>()), int16_t(ts::read16<TS(cur_y)>()), 2, block::length());
}

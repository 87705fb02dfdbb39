// Graphics text: HSCS selects the character set, HXLATE the colours of multi-plane
// characters, HCHST and HCCHST draw strings.  The set is the application's and is
// read in place at every string; a character is drawn only when its whole cell lies
// inside the scissor.
#include <cstdint>

#include "interface/far_copy.h"
#include "interface/globals.h"
#include "interface/task_state.h"
#include "draw/clip.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"
#include "text/cells.h"

namespace {

using char_set::multi_plane_flag;
using char_set::proportional_flag;
using char_set::stroke_type;

struct Font {
    GlyphSet h;   // the header from its byte 13 on
    uint8_t type, width, height;
    FarPtr plane1, plane2;
};
Font font;

// How the string's characters are drawn, chosen once per string: the kind of
// character and the paint it is drawn with (null: plain overpaint).
enum class Method : uint8_t { strokes, planes, glyph };
const Paint* paint;
GlyphCells cells;

struct Scissor {
    int16_t left, right, bottom, top;
};
static_assert(TS(scissor_right) == TS(scissor_left) + 2 && TS(scissor_top) == TS(scissor_left) + 6);
Scissor scissor;

FarPtr char_set() { return FarPtr{ts::read16<TS(char_set)>(), ts::read16<TS(char_set) + 2>()}; }

// A character's place in the set: code c outside first to last counts as first.
inline __attribute__((always_inline)) uint16_t index_of(uint8_t code) {
    return code < font.h.first || code > font.h.last ? 0 : uint16_t(code - font.h.first);
}
// The spacing pair of character i: a in the low byte, b in the high byte (0 without
// the spacing table).
uint16_t spacing_of(uint16_t i) {
    return font.h.flags & proportional_flag ? far::read16(font.h.spacing + uint16_t(2 * i)) : 0;
}

// Reads the selected set's header; false when there is nothing to draw with it.
bool read_font(FarPtr set) {
    far_copy(far::own(&font.h), set + CHAR_SET_GLYPHS, sizeof font.h);
    font.width = far::read8(set + CHAR_SET_CELL_WIDTH);
    font.height = far::read8(set + CHAR_SET_CELL_HEIGHT);
    font.type = far::read8(set + CHAR_SET_TYPE);
    if (font.type != stroke_type && (font.h.flags & multi_plane_flag)) {
        font.plane1 = far::read_ptr(set.segment, uint16_t(set.offset + CHAR_SET_PLANE1));
        font.plane2 = far::read_ptr(set.segment, uint16_t(set.offset + CHAR_SET_PLANE2));
    }
    return font.width && font.height;
}

// Bit-map characters with a foreground overpaint and a background leave-alone are
// transparent whatever the comparison.
Method choose_method(bool strokes) {
    const bool mixing = draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison);
    const bool plain = !mixing && attributes.paint.bg_mix == mix_code::overpaint;
    paint = plain ? nullptr : &attributes.paint;
    if (strokes) {
        if (!mixing) paint = nullptr;
        return Method::strokes;
    }
    if (font.h.flags & multi_plane_flag) return Method::planes;
    if (!(draw_flags & draw_flag::fg_mix_not_overpaint) && attributes.paint.bg_mix == mix_code::leave_alone)
        paint = &transparent_paint;
    cells = GlyphCells{&font.h, font.width, font.height, uint8_t(attributes.fg_colour), uint8_t(attributes.bg_colour)};
    return Method::glyph;
}

// The background box of a stroke string of `count` codes at `codes`, from pen x
// along baseline y, clipped to the scissor and the screen.
void background_box(int16_t x, int16_t y, FarPtr codes, uint16_t count) {
    const DrawAttributes& a = attributes;
    const int8_t first_shift = int8_t(spacing_of(index_of(far::read8(codes))));
    int32_t left = int32_t(x) - first_shift, extent = first_shift;
    for (uint16_t i = 0; i < count; ++i)
        extent += font.width - int8_t(spacing_of(index_of(far::read8(codes + i))) >> 8);
    // Only the part from 0 to 32766 can meet the screen; so cut, the sums stay in 16 bits.
    int32_t right = left + extent - 1, top = int32_t(y) - font.height + 1;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > 32766) right = 32766;
    if (right < left || y < top) return;
    if (!clip_rect(int16_t(left), int16_t(top), int16_t(right - left + 1), int16_t(y - top + 1))) return;
    const ClipRect& r = clipped;
    // The box in the background colour under the background mix, as the foreground of
    // its fill.
    static Paint background;
    background = Paint{a.paint.bg_mix, a.paint.bg_mix, a.paint.cmp_colour, a.paint.cmp_function};
    const bool plain = a.paint.bg_mix == mix_code::overpaint && !(draw_flags & draw_flag::comparison);
    bk_fill_rect(r.x1, r.y1, r.x2, r.y2, a.bg_colour, plain ? nullptr : &background);
}

// One character cell at (x, top) by the string's method; baseline y.
void draw_cell(Method method, int16_t x, int16_t top, int16_t y, uint16_t entry) {
    const DrawAttributes& a = attributes;
    const uint16_t w = font.width, h = font.height;
    const FarPtr p0 = font.h.plane0 + entry;
    if (method == Method::glyph) return bk_draw_glyph(x, top, p0, cells, paint);
    if (method == Method::strokes) return bk_draw_strokes(x, y, p0, w, h, a.fg_colour, paint);
    bk_draw_glyph_planes(x, top, p0, font.plane1 + entry, font.plane2 + entry, task_state + TS(colour_xlate), w, h,
                         a.fg_colour, a.bg_colour, default_colour_flag, paint);
}

// The cells of a fixed-width string: cell i starts at x + i * w, so the cells wholly
// inside the scissor are one run, from the first whose left edge is inside to the last
// whose right edge is, drawn by one back-end call.
void draw_run(int16_t x, int32_t top, FarPtr codes, uint16_t count) {
    const uint16_t w = font.width, h = font.height;
    if (top < scissor.top || top + h - 1 > scissor.bottom) return;
    const int32_t before = int32_t(scissor.left) - x, room = int32_t(scissor.right) - x - w + 1;
    if (room < 0) return;
    const uint16_t first = before > 0 ? uint16_t((uint32_t(before) + w - 1) / w) : 0;
    const uint32_t fit = uint32_t(room) / w + 1;   // up to 65536
    const uint16_t end = fit < count ? uint16_t(fit) : count;
    if (first >= end) return;
    bk_draw_glyph_run(int16_t(x + first * w), int16_t(top), codes + first, uint16_t(end - first), cells, paint);
}

// Draws the `count` codes at `codes` (in the block) from pen x with baseline y.
void draw_string(int16_t x, int16_t y, FarPtr codes, uint16_t count) {
    if (!read_font(char_set()) || count == 0) return;
    load_attributes();
    const bool strokes = font.type == stroke_type;
    const Method method = choose_method(strokes);
    if (strokes && (draw_flags & (draw_flag::bg_mix_not_leave | draw_flag::comparison)))
        background_box(x, y, codes, count);
    far_copy(far::own(&scissor), task_state + TS(scissor_left), sizeof scissor);
    const uint16_t w = font.width;
    const int32_t top = int32_t(y) - font.height + 1;
    const bool proportional = font.h.flags & proportional_flag;
    if (method == Method::glyph && !proportional) return draw_run(x, top, codes, count);
    int32_t pen = x;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t k = index_of(far::read8(codes + i));
        int32_t left = pen;
        if (proportional) {
            const uint16_t spacing = spacing_of(k);
            left -= int8_t(spacing);
            pen -= int8_t(spacing >> 8);
        }
        pen += w;
        if (cell_inside_scissor(left, top, w, font.height, scissor.left, scissor.right, scissor.top, scissor.bottom))
            draw_cell(method, int16_t(left), int16_t(top), y, far::read16(font.h.index + uint16_t(2 * k)));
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
    for (uint16_t v = 0; v < 8; ++v)
        far::write8(task_state + uint16_t(TS(colour_xlate) + v), block::read8(uint16_t(2 + 4 * v)));
}

// A block too short to hold x and y changes nothing; the current position becomes
// (x, y) whatever the string.
void HCHST() {
    const uint16_t length = block::length();
    if (no_char_set() || length < 4) return;
    const int16_t x = block::read_signed(2), y = block::read_signed(4);
    ts::write16<TS(cur_x)>(uint16_t(x));
    ts::write16<TS(cur_y)>(uint16_t(y));
    draw_string(x, y, param_block + 6, uint16_t(length - 4));
}

// From the current position, which stays where it is.
void HCCHST() {
    if (no_char_set()) return;
    draw_string(int16_t(ts::read16<TS(cur_x)>()), int16_t(ts::read16<TS(cur_y)>()), param_block + 2, block::length());
}

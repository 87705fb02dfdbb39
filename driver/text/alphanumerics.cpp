// Alphanumeric cells on the graphics screen: ABLKMFI and ABLKCGA write cells from the
// application's buffer, AERASE and ASCROLL erase and move them, ACURSOR and ASCUR place
// and shape the cursor, ASFONT and AXLATE choose the fonts and the colours.  Cells are
// drawn in fixed colours with overpaint; the cursor is shown by inversion, and every
// function here that changes the screen or the cursor takes it off first and puts it
// back afterwards.  Shared by both programs.
#include <cstddef>
#include <cstdint>

#include "interface/far_copy.h"
#include "interface/modes.h"
#include "interface/task_state.h"
#include "draw/cell_cut.h"
#include "draw/clip.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"
#include "text/cells.h"

void toggle_cursor();

namespace {

// The cursor's paint: exclusive-or, so that drawing it twice restores the screen.
constexpr Paint invert_paint{mix_code::xor_, mix_code::xor_, 0, compare::none};
constexpr uint8_t cursor_hidden = 1;
constexpr uint8_t keep_cursor_rows = 0xFF;

// The attribute byte of a cell.
namespace attribute {
constexpr uint8_t slot = 0x03, transparent = 0x10, line = 0x20, reverse = 0x40, underline = 0x80;
}

// The mode's cell, set by read_fields at the start of each function.
uint8_t cw, ch;

// The block's fields from offset 2 on, `size` bytes, into `fields`, and the mode's cell;
// false when there is no task state.  The layout is fixed: the fields are read whatever
// the length word says, so that callers that pass a sloppy length keep working.
bool read_fields(void* fields, uint16_t size) {
    if (!ts::present()) return false;
    copy_in(fields, param_block + 2, size);
    const ModeRecord& mode = mode_in_force();
    cw = mode.cell_width;
    ch = mode.cell_height;
    return true;
}

// The cursor fields of the task state, in their order there.
struct Cursor {
    uint8_t type, top, bottom, column, row;
};
static_assert(TS(cursor_row) == TS(cursor_type) + 4);
Cursor cursor;

// A font slot as the cells use it: what kind of character it draws and where its
// definitions are.
enum class Kind : uint8_t { none, bitmap, strokes };
struct __attribute__((packed)) Font {
    Kind kind;
    uint8_t width, height;        // the character set's own cell
    GlyphSet set;                 // the set's bytes 13 to 27
};
static_assert(offsetof(Font, height) - offsetof(Font, width) == CHAR_SET_CELL_HEIGHT - CHAR_SET_CELL_WIDTH);
Font font;
uint8_t font_slot;                // the slot `font` was read from; FFh: none yet

// The screen colours of the cell colour indexes: foreground, then background.
uint8_t xlate[32];
static_assert(TS(alpha_xlate_b) == TS(alpha_xlate_a) + 16);

// The font of the slot, read from the character set that the slot points at when the
// slot differs from the last one read.
__attribute__((noinline)) const Font& font_in(uint8_t slot) {
    if (slot == font_slot) return font;
    font_slot = slot;
    const FarPtr set = far::read_ptr(task_state.segment, uint16_t(TS(alpha_fonts) + 4 * slot));
    font.kind = Kind::none;
    if (set.is_null()) return font;
    const uint8_t type = far::read8(set + CHAR_SET_TYPE);
    font.kind = type == 0 ? Kind::bitmap : type == char_set::stroke_type ? Kind::strokes : Kind::none;
    copy_in(&font.width, set + CHAR_SET_CELL_WIDTH, 2);
    copy_in(&font.set, set + CHAR_SET_GLYPHS, GLYPH_SET_SIZE);
    return font;
}

// The definition of a character of the font; codes outside the set show its first.
FarPtr definition(const GlyphSet& f, uint8_t code) {
    if (code < f.first || code > f.last) code = f.first;
    return f.plane0 + far::read16(f.index + uint16_t(2 * (code - f.first)));
}

// What draw_cell works with, static (smaller code than locals).
struct CellPaint {
    FarPtr glyph;
    int16_t right, baseline;
};
CellPaint paint;
GlyphCells glyph_cells;   // the cell's colours and glyph size

// One cell with its top-left pixel at (x, y), wholly inside the scissor and the screen.
__attribute__((noinline)) void draw_cell(int16_t x, int16_t y, uint8_t code, uint8_t colours, uint8_t attributes) {
    CellPaint& p = paint;
    GlyphCells& g = glyph_cells;
    if (attributes & attribute::reverse) colours = uint8_t(colours << 4 | colours >> 4);
    g.fg_colour = xlate[colours & 0x0F];
    g.bg_colour = xlate[16 + (colours >> 4)];
    const Font& f = font_in(attributes & attribute::slot);
    g.width = f.width;
    g.height = f.height;
    p.right = int16_t(x + cw - 1);
    p.baseline = int16_t(y + ch - 1);
    const bool opaque = !(attributes & attribute::transparent);
    p.glyph = FarPtr{};
    if (f.kind != Kind::none) p.glyph = definition(f.set, code);
    if (f.kind == Kind::bitmap && opaque && f.width == cw && f.height == ch) {
        // The character covers the cell: one opaque glyph paints its background too.
        bk_draw_glyph(x, y, p.glyph, g, nullptr);
    } else {
        if (opaque) bk_fill_rect(x, y, p.right, p.baseline, g.bg_colour, nullptr);
        // A bit-map character hangs from the cell's top, a stroke character stands on
        // its baseline.
        if (f.kind == Kind::bitmap) bk_draw_glyph(x, y, p.glyph, g, &transparent_paint);
        else if (f.kind == Kind::strokes) bk_draw_strokes(x, p.baseline, p.glyph, f.width, f.height, g.fg_colour, nullptr);
    }
    if (attributes & attribute::underline) {
        const int16_t row = int16_t(p.baseline - 1);
        bk_fill_rect(x, row, p.right, row, g.fg_colour, nullptr);
    }
    if (attributes & attribute::line) bk_line(LineSegment{p.right, y, x, p.baseline, g.fg_colour, 1, nullptr});
}

// The fields of ABLKMFI and ABLKCGA.
struct __attribute__((packed)) CellBlock {
    uint8_t column, row, width, height;
    FarPtr buffer;
    uint8_t row_length;           // cells from one buffer row to the next
    uint8_t attributes;           // ABLKCGA: for every cell of the block
};
CellBlock cells;

// True when cells of these attributes go to bk_draw_cells: no attribute but the slot,
// and a bit-map set of the slot that fits in the cell.
bool plain_cells(uint8_t attributes) {
    if (attributes & ~attribute::slot) return false;
    const Font& f = font_in(attributes);
    return f.kind == Kind::bitmap && f.width <= cw && f.height <= ch;
}

// The run of plain cells in progress, for bk_draw_cells, and the attribute byte of its
// cells.
CellRun run;
uint8_t run_attributes;

// A cell of the run that the back end leaves to the other operations: of a set that
// covers the cell one opaque glyph, drawn straight from here; of a smaller set (the
// cell's background as one fill and the glyph over it) by draw_cell.
void plain_cell(int16_t x, FarPtr at) {
    const uint8_t code = far::read8(at), colours = far::read8(at + 1);
    if (font.width == cw && font.height == ch) {
        glyph_cells = GlyphCells{nullptr, cw, ch, xlate[colours & 0x0F], xlate[16 + (colours >> 4)]};
        bk_draw_glyph(x, run.top, definition(font.set, code), glyph_cells, nullptr);
    } else {
        draw_cell(x, run.top, code, colours, run_attributes);
    }
}

// Writes the block's cells from the buffer, `cell_size` bytes each (4: code, colours,
// attributes; 2: code and colours, the attributes from the block); cells not wholly
// inside the scissor and the screen are skipped.  Plain cells side by side go as runs
// of one attribute byte through bk_draw_cells, the others one by one by draw_cell.
void write_cells(uint8_t cell_size) {
    if (!read_fields(&cells, cell_size == 4 ? sizeof cells - 1 : sizeof cells)) return;
    read_task_state(xlate, TS(alpha_xlate_a), sizeof xlate);
    const Scissor& s = visible_scissor();   // its own copy: nothing in the loop reads it again
    font_slot = 0xFF;
    toggle_cursor();
    run.cell_width = cw;
    run.cell_height = ch;
    run.stride = cell_size;
    run.set = &font.set;
    run.colours = xlate;
    run.one_cell = plain_cell;
    bk_batch_begin();
    static uint8_t i, j;   // static: smaller code
    for (i = 0; i < cells.height; ++i) {
        FarPtr at = cells.buffer + uint16_t(i * cells.row_length * cell_size);
        const int16_t y = int16_t((cells.row + i) * ch);
        if (!cell_inside_scissor(0, y, 0, ch, 0, 0, s.top, s.bottom)) continue;
        int16_t x = int16_t(cells.column * cw);   // at most 510 cells of 255 pixels: no overflow
        for (j = 0; j < cells.width;) {
            uint8_t n = 1;
            if (x >= s.left && x + cw - 1 <= s.right) {
                const uint8_t attributes = cell_size == 4 ? far::read8(at + 2) : cells.attributes;
                if (plain_cells(attributes)) {
                    // The run: the cells after it of the same attributes that end
                    // inside the scissor (they all start inside it).
                    const int16_t fit = int16_t((s.right + 1 - x) / cw);
                    const uint8_t limit = uint8_t(cells.width - j < fit ? cells.width - j : fit);
                    if (cell_size == 2) n = limit;
                    else
                        while (n < limit && far::read8(at + uint16_t(n * 4 + 2)) == attributes) ++n;
                    run.x = x;
                    run.top = y;
                    run.count = n;
                    run.cells = at;
                    run.glyph_width = font.width;
                    run.glyph_height = font.height;
                    run_attributes = attributes;
                    bk_draw_cells(run);
                } else {
                    draw_cell(x, y, far::read8(at), far::read8(at + 1), attributes);
                }
            }
            j = uint8_t(j + n);
            at = at + uint16_t(n * cell_size);
            x = int16_t(x + n * cw);
        }
    }
    bk_batch_end();
    toggle_cursor();
}

}  // namespace

namespace {

// Inverts the part of the width x height box at (x, y) that lies on the screen.
__attribute__((noinline)) void invert_cut(int16_t x, int16_t y, uint16_t width, uint16_t height) {
    if (cut_cell(x, y, width, height))
        bk_fill_rect(cell.x, cell.y, int16_t(cell.x + cell.columns - 1), int16_t(cell.y + cell.rows - 1), 0xFF,
                     &invert_paint);
}

}  // namespace

// Inverts the cursor box (and the three-pixel mark of types 2 and 3 on the row above
// it), as far as it lies on the screen; a second call restores the screen.  The mode's
// cell is the one read_fields read.
void toggle_cursor() {
    read_task_state(&cursor, TS(cursor_type), sizeof cursor);
    const Cursor& c = cursor;
    if (c.type == cursor_hidden || c.top > c.bottom) return;
    const int16_t x = int16_t(c.column * cw), top = int16_t(c.row * ch + c.top);
    invert_cut(x, top, cw, uint16_t(c.bottom - c.top + 1));
    if (c.type != 2 && c.type != 3) return;
    invert_cut(c.type == 2 ? x : int16_t(x + cw - 3), int16_t(top - 1), 3, 1);
}

void ABLKMFI() { write_cells(4); }
void ABLKCGA() { write_cells(2); }

// The cells' pixel rectangle cut to the screen, in the colour of bits 4 to 7 of the
// colour byte; neither the scissor nor the translation plays a part.
void AERASE() {
    static struct {
        uint8_t column, row, width, height, colour;
    } erase;
    if (!read_fields(&erase, sizeof erase)) return;
    toggle_cursor();
    if (cut_cell(int16_t(erase.column * cw), int16_t(erase.row * ch), uint16_t(erase.width * cw),
                 uint16_t(erase.height * ch)))
        bk_fill_rect(cell.x, cell.y, int16_t(cell.x + cell.columns - 1), int16_t(cell.y + cell.rows - 1),
                     erase.colour >> 4, nullptr);
    toggle_cursor();
}

// Copies a rectangle of cells; the destination is clipped to the scissor and the screen
// and the source moves with it.  The vacated cells stay as they were.
void ASCROLL() {
    static struct {
        uint8_t column, row, width, height, to_column, to_row;
    } scroll;
    if (!read_fields(&scroll, sizeof scroll)) return;
    const int16_t dx = int16_t(scroll.to_column * cw), dy = int16_t(scroll.to_row * ch);
    if (!clip_rect(dx, dy, int16_t(scroll.width * cw), int16_t(scroll.height * ch))) return;
    const ClipRect& r = clipped;
    toggle_cursor();
    static ScreenCopy copy;
    copy = ScreenCopy{int16_t(scroll.column * cw + (r.x1 - dx)), int16_t(scroll.row * ch + (r.y1 - dy)), r.x1, r.y1,
                      uint16_t(r.x2 - r.x1 + 1), uint16_t(r.y2 - r.y1 + 1)};
    bk_copy_rect(copy, nullptr);
    toggle_cursor();
}

void ACURSOR() {
    static uint8_t place[2];
    if (!read_fields(place, sizeof place)) return;
    toggle_cursor();
    ts::write8<TS(cursor_column)>(place[0]);
    ts::write8<TS(cursor_row)>(place[1]);
    toggle_cursor();
}

// The cursor's type and rows; a last row above the first hides the cursor and keeps
// the rows, a first row of FFh keeps them.
void ASCUR() {
    static struct {
        uint8_t top, bottom, type;
    } shape;
    if (!read_fields(&shape, sizeof shape)) return;
    toggle_cursor();
    uint8_t type = shape.type & 3;
    if (shape.top != keep_cursor_rows) {
        if (shape.bottom < shape.top) {
            type = cursor_hidden;
        } else {
            ts::write8<TS(cursor_top)>(shape.top);
            ts::write8<TS(cursor_bottom)>(shape.bottom);
        }
    }
    ts::write8<TS(cursor_type)>(type);
    toggle_cursor();
}

// Stores the character set's pointer in the slot; the set is read when cells use it.
void ASFONT() {
    static struct __attribute__((packed)) {
        uint8_t slot, unused;
        FarPtr set;
    } choice;
    if (!read_fields(&choice, sizeof choice)) return;
    copy_out(task_state + uint16_t(TS(alpha_fonts) + 4 * (choice.slot & 3)), &choice.set, 4);
}

// The low bytes of sixteen 4-byte entries for the foreground colours, then sixteen for
// the background colours, whatever the length word says.
void AXLATE() {
    if (!ts::present()) return;
    for (uint8_t i = 0; i < 32; ++i) xlate[i] = block::read8(uint16_t(2 + 4 * i));
    copy_out(task_state + TS(alpha_xlate_a), xlate, sizeof xlate);
}

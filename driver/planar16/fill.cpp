// Rectangle and span fills of the 16-colour back end: solid, under a hardware
// function, and with the monochrome fill pattern.
//
// Every fill uses the masked-colour technique (write mode 3, read mode 1 with Colour
// Don't Care 0, so that a read returns FFh and loads the latches): Set/Reset holds the
// colour and each written byte selects the pixels that take it.  A rectangle is
// filled column by column, so that the Bit Mask changes once per column: the partial
// left and right bytes by one read-modify-write per row, the whole bytes between by
// string instructions along each row (rows.S).  Rows are walked a bank at a time; a
// row never straddles a bank.  The working state is static: nothing here re-enters,
// and the driver's stack stays shallow.
#include "gateway/backend.h"
#include "planar16/fill.h"
#include "planar16/frame.h"
#include "backends/span_edge.h"

namespace {

using namespace planar;
using namespace vga;

// One byte column's rows within one bank, for the row loops (rows.S).
struct RowJob {
    uint16_t offset;
    uint16_t rows;
    uint16_t stride;
    uint16_t lead;      // 1 when a run starts at an odd address: one byte store first
    uint16_t words;
    uint16_t tail;      // 1 when a single byte is left after the words
    uint16_t source;    // copy: the row's bytes; self_move: the run's length
    uint16_t segment;
    uint8_t data;       // rmw: the byte written
};
JOB_FIELD(RowJob, offset, ROW_JOB_OFFSET);
JOB_FIELD(RowJob, rows, ROW_JOB_ROWS);
JOB_FIELD(RowJob, stride, ROW_JOB_STRIDE);
JOB_FIELD(RowJob, lead, ROW_JOB_LEAD);
JOB_FIELD(RowJob, words, ROW_JOB_WORDS);
JOB_FIELD(RowJob, tail, ROW_JOB_TAIL);
JOB_FIELD(RowJob, source, ROW_JOB_SOURCE);
JOB_FIELD(RowJob, segment, ROW_JOB_SEGMENT);
JOB_FIELD(RowJob, data, ROW_JOB_DATA);

extern "C" {
// One read-modify-write per row: loads the latches and writes `data`, which selects
// the pixels (under the Bit Mask) that take the Set/Reset colour.
void rows_rmw(const RowJob*);
// A run of whole bytes stored without reading: FFh, every pixel takes Set/Reset.
void rows_store(const RowJob*);
// The same run copied from `source` (the pattern bytes of the row): each byte
// selects the pixels that take Set/Reset, the others take the latches.
void rows_copy(const RowJob*);
// A run moved onto itself byte by byte: each read loads the latches with the screen,
// each write combines Set/Reset with them under the function in GC 3.
void rows_self_move(const RowJob*);
}
using RowLoop = void (*)(const RowJob*);

RowJob job;

// A rectangle as byte columns: the partial left and right bytes (mask 0 when there
// is none) and the whole bytes between; the rows to fill of the current column walk.
struct Box {
    int16_t x1, y1;
    uint16_t rows;
    uint16_t first_byte, last_byte;
    uint8_t left_mask, right_mask;
    uint16_t middle_first, middle_bytes;
};
Box box;

// The rows each column walk covers: `rows` rows `stride` bytes apart from row y.
struct ColumnRows {
    int16_t y;
    uint16_t rows, stride;
};
ColumnRows column_rows;

}  // namespace

void set_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2) { const int16_t t = x1; x1 = x2; x2 = t; }
    if (y1 > y2) { const int16_t t = y1; y1 = y2; y2 = t; }
    box.x1 = x1;
    box.y1 = y1;
    box.rows = uint16_t(y2 - y1 + 1);
    box.first_byte = uint16_t(x1) >> 3;
    box.last_byte = uint16_t(x2) >> 3;
    uint8_t left = uint8_t(0xFF >> (x1 & 7));
    uint8_t right = uint8_t(0xFF << (7 - (x2 & 7)));
    if (box.first_byte == box.last_byte) {
        left &= right;
        right = 0xFF;
    }
    box.middle_first = box.first_byte;
    box.middle_bytes = uint16_t(box.last_byte - box.first_byte + 1);
    if (left == 0xFF) left = 0; else { ++box.middle_first; --box.middle_bytes; }
    if (right == 0xFF) right = 0; else --box.middle_bytes;
    box.left_mask = left;
    box.right_mask = right;
}

namespace {

// Runs `loop` over the column rows of byte column `byte`, a bank at a time with the
// bank selected.
void walk_column(uint16_t byte, RowLoop loop) {
    const uint16_t stride = column_rows.stride;
    uint16_t rows = column_rows.rows;
    uint32_t linear = uint32_t(uint16_t(column_rows.y)) * pitch() + byte;
    job.stride = stride;
    job.segment = display_vars.window_segment;
    while (rows) {
        select_bank(uint8_t(linear >> 16));
        job.offset = uint16_t(linear);
        const uint32_t in_bank = (0x10000u - job.offset + stride - 1) / stride;
        job.rows = in_bank < rows ? uint16_t(in_bank) : rows;
        loop(&job);
        rows = uint16_t(rows - job.rows);
        linear += uint32_t(job.rows) * stride;
    }
}

// One partial column: every row read, modified and written with `data` under `mask`
// (in write mode 3 the written byte selects the pixels, so the Bit Mask stays FFh).
void edge_column(uint16_t byte, uint8_t mask, uint8_t data) {
    job.data = uint8_t(data & mask);
    walk_column(byte, rows_rmw);
}

// The whole bytes of each row, from byte column middle_first.
void middle_columns(RowLoop loop, uint16_t source) {
    const uint16_t lead = uint16_t(uint16_t(column_rows.y) * pitch() + box.middle_first) & 1;  // the pitch is even
    job.lead = lead;
    job.words = uint16_t((box.middle_bytes - lead) >> 1);
    job.tail = uint16_t((box.middle_bytes - lead) & 1);
    job.source = source;
    walk_column(box.middle_first, loop);
}

// A box of one row (an area's span, a short line): its bytes along the row without
// the column walks.  The partial bytes by one read-modify-write each, the whole bytes
// between stored (replace, in aligned words) or each read and written.
void fill_row(uint8_t function) {
    const uint32_t linear = uint32_t(uint16_t(box.y1)) * pitch() + box.first_byte;
    select_bank(uint8_t(linear >> 16));
    const uint16_t segment = display_vars.window_segment;
    uint16_t at = uint16_t(linear), n = box.middle_bytes;
    if (box.left_mask) far::and8(segment, at++, box.left_mask);
    if (function == fn::replace)
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tjcxz 1f\n\ttestw $1, %%di\n\tjz 1f\n\tstosb\n\tdecw %%cx\n"
                     "1:\tshrw $1, %%cx\n\trep stosw\n\tjnc 2f\n\tstosb\n2:\tpopw %%es"
                     : "+D"(at), "+c"(n) : "a"(uint16_t(0xFFFF)), "r"(segment) : "memory", "cc");
    else
        asm volatile("pushw %%es\n\tmovw %w2, %%es\n\tjcxz 2f\n1:\tandb $0xFF, %%es:(%%di)\n\tincw %%di\n\tloop 1b\n"
                     "2:\tpopw %%es"
                     : "+D"(at), "+c"(n) : "r"(segment) : "memory", "cc");
    if (box.right_mask) far::and8(segment, at, box.right_mask);
}

}  // namespace

// The box solid in `colour` under `function` (GC 3): replace stores the whole bytes
// without reading, the other functions move each row onto itself.
void fill_box(uint8_t colour, uint8_t function) {
    masked_setup(colour, function);
    if (box.rows == 1) {
        fill_row(function);
    } else {
        column_rows = ColumnRows{box.y1, box.rows, pitch()};
        if (box.left_mask) edge_column(box.first_byte, box.left_mask, 0xFF);
        if (box.middle_bytes) middle_columns(function == fn::replace ? rows_store : rows_self_move, box.middle_bytes);
        if (box.right_mask) edge_column(box.last_byte, box.right_mask, 0xFF);
    }
    masked_done();
}

namespace {

// The monochrome fill pattern of the call in progress.
struct Pattern {
    FarPtr bits;
    uint16_t width, height;
    uint16_t first_column;   // the pattern column of the first byte column's first pixel
    uint16_t row;            // the pattern row of the top row
    uint8_t fg, bg;
};
Pattern pattern;

}  // namespace

// Pattern bytes of one screen row, for the byte columns of the box (placed by link.ld).
extern "C" uint8_t pattern_row_bytes[128];

namespace {

// Fills pattern_row_bytes for pattern row r: the bits of a pattern row repeat every
// width / gcd(width, 8) bytes, so only that many are gathered and the rest copied.
void build_pattern_row(uint16_t r) {
    const uint16_t bytes = uint16_t(box.last_byte - box.first_byte + 1);
    const uint16_t width = pattern.width;
    uint16_t gcd = width & uint16_t(-width);  // the largest power of two dividing it
    if (gcd > 8) gcd = 8;
    uint16_t period = uint16_t(width / gcd);
    if (period > bytes) period = bytes;
    const uint16_t row_start = uint16_t(r * width);   // at most 254 x 255 bits
    uint16_t bit = uint16_t(row_start + pattern.first_column);
    uint16_t column = pattern.first_column;
    for (uint16_t i = 0; i < period; ++i) {
        uint16_t value = 1;   // eight bits gathered when the marker bit reaches bit 8
        do {
            const uint8_t source = far::read8(pattern.bits.segment, uint16_t(pattern.bits.offset + (bit >> 3)));
            value = uint16_t(value << 1 | ((source >> (7 - (bit & 7))) & 1));
            if (++column == width) { column = 0; bit = row_start; } else ++bit;
        } while (value < 0x100);
        pattern_row_bytes[i] = uint8_t(value);
    }
    for (uint16_t i = period; i < bytes; ++i) pattern_row_bytes[i] = pattern_row_bytes[i - period];
}

// The box from the pattern, both colours with replace.  The pattern rows are taken
// one at a time; the box rows that show pattern row r are `height` rows apart.  For
// the whole bytes the latches hold the background colour (loaded by writing the first
// whole byte in it and reading it back) and each byte is one write of the pattern bits
// with the foreground in Set/Reset; the partial bytes hold the screen in the latches
// and take the background bits, then the foreground bits.
void fill_pattern_box() {
    const uint8_t mode = gc_setup_masked_colour(pattern.fg);
    const uint16_t height = pattern.height;
    const uint16_t groups = height < box.rows ? height : box.rows;
    column_rows.stride = uint16_t(height * pitch());   // at most 255 x 128
    for (uint16_t k = 0; k < groups; ++k) {
        const int16_t y = column_rows.y = int16_t(box.y1 + k);
        column_rows.rows = uint16_t(uint16_t(box.rows - k + height - 1) / height);   // at most 1023 + 254
        build_pattern_row(uint16_t(uint16_t(pattern.row + k) % height));
        if (box.middle_bytes) {
            const uint32_t start = uint32_t(uint16_t(y)) * pitch() + box.middle_first;
            select_bank(uint8_t(start >> 16));
            gc_write(gc::set_reset, pattern.bg);
            far::write8(display_vars.window_segment, uint16_t(start), 0xFF);
            far::read8(display_vars.window_segment, uint16_t(start));
            gc_write(gc::set_reset, pattern.fg);
            middle_columns(rows_copy, uint16_t(uintptr_t(pattern_row_bytes + (box.middle_first - box.first_byte))));
        }
        for (int right = 0; right < 2; ++right) {
            const uint8_t mask = right ? box.right_mask : box.left_mask;
            if (!mask) continue;
            const uint16_t byte = right ? box.last_byte : box.first_byte;
            const uint8_t bits = pattern_row_bytes[byte - box.first_byte];
            gc_write(gc::set_reset, pattern.bg);
            edge_column(byte, mask, uint8_t(~bits));
            gc_write(gc::set_reset, pattern.fg);
            edge_column(byte, mask, bits);
        }
    }
    gc_write(gc::mode, mode);
}

// The column and row phases are those of the top-left pixel.
void pattern_fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PatternFill& p) {
    if (!drawing_enabled) return;
    set_box(x1, y1, x2, y2);
    uint16_t column = p.column;
    const uint16_t width = p.width & 0xFF, height = p.height & 0xFF;
    const uint16_t row = p.row;
    const FarPtr bits = p.bits;
    const uint16_t fg = p.fg_colour, bg = p.bg_colour;
    // A pattern without cells (possible after HSYNC) fills solid.
    if (width == 0 || height == 0) return fill_box(uint8_t(fg), fn::replace);
    // The box's first byte column begins x1 mod 8 pixels before x1.
    const uint16_t back = uint16_t(uint16_t(box.x1 & 7) % width);
    column %= width;
    pattern.first_column = uint16_t(column >= back ? column - back : column + width - back);
    pattern.row = uint16_t(row % height);
    pattern.width = width;
    pattern.height = height;
    pattern.bits = bits;
    pattern.fg = uint8_t(fg);
    pattern.bg = uint8_t(bg);
    fill_pattern_box();
}

// The mix and the comparison reduced to one hardware function (frame.h).
// Takes the operation's arguments as they come, so that the operation jumps here.
__attribute__((noinline)) void fill_rect_mixed(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour,
                                               const Paint* paint) {
    if (!drawing_enabled) return;
    const PlanarMix m = planar_mix(paint->cmp_function, paint->fg_mix, uint8_t(colour));
    if (!m.draw) return;
    set_box(x1, y1, x2, y2);
    fill_box(m.colour, m.function);
}

}  // namespace

extern "C" {

void bk_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, const Paint* paint) {
    if (paint) return fill_rect_mixed(x1, y1, x2, y2, colour, paint);
    if (!drawing_enabled) return;
    set_box(x1, y1, x2, y2);
    fill_box(uint8_t(colour), fn::replace);
}

// The monochrome pattern writes both colours with replace in 16 colours: the mixes,
// the comparison and the colour row play no part.
void bk_fill_pattern_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PatternFill& pattern,
                          const Paint&) {
    pattern_fill(x1, y1, x2, y2, pattern);
}
}

// ---- The area fill's span loops (span_rows.S) ----

namespace {

struct SpanJob {
    SpanRows rows;
    uint16_t row, pitch, segment;
    uint8_t bank, unused;
    uint32_t shifted[4];     // the loop's own
    uint8_t prow, left;
    uint16_t next_word, other_word;
    uint8_t right, bits;     // the loop's own
    uint16_t loop;           // the loop's own
};
JOB_FIELD(SpanJob, row, SPAN_JOB_ROW);
JOB_FIELD(SpanJob, pitch, SPAN_JOB_PITCH);
JOB_FIELD(SpanJob, segment, SPAN_JOB_SEGMENT);
JOB_FIELD(SpanJob, bank, SPAN_JOB_BANK);
JOB_FIELD(SpanJob, shifted, SPAN_JOB_A_DOWN32);
JOB_FIELD(SpanJob, prow, SPAN_JOB_PROW);
JOB_FIELD(SpanJob, left, SPAN_JOB_LEFT);
JOB_FIELD(SpanJob, next_word, SPAN_JOB_NEXT_WORD);
JOB_FIELD(SpanJob, other_word, SPAN_JOB_OTHER_WORD);
JOB_FIELD(SpanJob, right, SPAN_JOB_RIGHT);
JOB_FIELD(SpanJob, bits, SPAN_JOB_BITS);
JOB_FIELD(SpanJob, loop, SPAN_JOB_LOOP);

}  // namespace

extern "C" {
SpanJob span_job;
// The rows of `rows` through `loop`, one of the row codes below, the edges stepped.
void span_rows(void (*loop)(), SpanRows& rows);
void span_solid();
void span_function();
void span_pattern();
// The X pixels of each pattern row's screen bytes (span_rows.S), 256 entries from
// pattern row 0 (placed by link.ld).
extern uint8_t span_pattern_rows[256];

// Solid, under a hardware function, or a pattern 1, 2, 4 or 8 pixels wide and 1 to 128
// rows of a power of two high (both colours replace, as in the pattern rectangles).  A
// pattern's entries are gathered when the fill is asked about.
bool bk_fill_spans(SpanRows& rows, const SpanFill& fill) {
    if (!drawing_enabled) return false;
    SpanJob& j = span_job;
    void (*loop)() = span_solid;
    uint8_t colour = uint8_t(fill.colour), function = fn::replace, after = 0;
    if (const PatternFill* p = fill.pattern) {
        const uint16_t w = p->width & 0xFF, h = p->height & 0xFF;
        if (w > 8 || (w & (w - 1)) || (h & (h - 1))) return false;
        loop = span_pattern;
        if (!rows.rows) {
            // The entries repeat every h rows, every 2 for h = 1: the first 4 or h
            // gathered, the others copied from them.
            const uint8_t c = uint8_t(p->column), top = uint8_t(0xFF << (8 - w));
            const uint16_t period = h < 4 ? 4 : h;
            for (uint16_t i = 0; i < period; ++i) {
                const uint16_t bit = uint16_t((i & (h - 1)) * w);
                uint8_t v = uint8_t((far::read8(p->bits + uint16_t(bit >> 3)) << (bit & 7)) & top);
                for (uint16_t s = w; s < 8; s = uint16_t(s * 2)) v = uint8_t(v | v >> s);
                span_pattern_rows[i] = uint8_t((v << c | v >> (8 - c)) ^ -(i & 1));
            }
            uint8_t* to = span_pattern_rows + period;
            const uint8_t* from = span_pattern_rows;
            uint16_t n = uint16_t((256 - period) / 4);
            asm volatile("rep movsl" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
        }
        // Set/Reset in X of the first row, and back in X of the row after the last.
        j.prow = uint8_t(p->row + rows.y);
        const uint16_t fg = uint16_t(p->fg_colour << 8), bg = uint16_t(p->bg_colour << 8);
        const bool odd = j.prow & 1;
        j.next_word = odd ? fg : bg;
        j.other_word = odd ? bg : fg;
        colour = uint8_t((odd ? bg : fg) >> 8);
        after = uint8_t(((j.prow + rows.rows) & 1 ? bg : fg) >> 8);
    } else if (fill.paint) {
        const PlanarMix m = planar_mix(fill.paint->cmp_function, fill.paint->fg_mix, colour);
        if (!m.draw) return false;
        colour = m.colour;
        function = m.function;
        if (function != fn::replace) loop = span_function;
    }
    if (!rows.rows) return true;
    const uint32_t linear = uint32_t(uint16_t(rows.y)) * pitch();
    j.row = uint16_t(linear);
    j.bank = uint8_t(linear >> 16);
    j.pitch = pitch();
    j.segment = display_vars.window_segment;
    masked_setup(colour, function);
    select_bank(j.bank);
    span_rows(loop, rows);
    if (fill.pattern) masked.colour = after;
    masked_done();
    return true;
}
}

// Rectangle and span fills of the 256-colour back end: solid, under every mix and
// comparison, and from the monochrome and colour fill patterns.
//
// Every fill is a set of runs (frame.h).  A pattern is expanded, one pattern row at a
// time, into the source bytes of a screen row (the colour of each pixel); the box rows
// that show that pattern row, `height` rows apart, then take it as one run each.  When
// the two mixes differ, each stretch of equal pattern bits is a run of its own under
// its mix.  The working state is static: nothing here re-enters.
#include "interface/modes.h"
#include "gateway/backend.h"
#include "packed256/frame.h"
#include "backends/span_edge.h"

// A box: its top-left corner, its width and its rows.
struct Box {
    int16_t x1, y1;
    uint16_t width, rows;
};
JOB_FIELD(Box, x1, FILL_BOX_X1);
JOB_FIELD(Box, y1, FILL_BOX_Y1);
JOB_FIELD(Box, width, FILL_BOX_WIDTH);
JOB_FIELD(Box, rows, FILL_BOX_ROWS);
static_assert(FILL_BOX_WIDTH - FILL_BOX_X1 == FILL_BOX_COUNT && FILL_BOX_ROWS - FILL_BOX_Y1 == FILL_BOX_COUNT);

extern "C" {
void run_xor();   // runs.S
void run_table();
void run_replace_one();
Box fill_box;
// The box from inclusive corners in either order, kept on the screen (callers pass
// on-screen boxes; this keeps any other from reaching past video memory or the row
// buffers); false when nothing is left (fill_box.S).
bool set_fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
}

namespace {

using namespace packed;

Box& box = fill_box;

// Copies `count` bytes forwards one at a time, so that a source overlapping the
// destination repeats itself.
void repeat_forwards(uint8_t* to, const uint8_t* from, uint16_t count) {
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
}

// A row's span from x1 to x2 (either order) on the screen and in one bank: its window
// offset and pixels, the bank selected; false for any other span.
struct RowSpan {
    uint16_t at, pixels;
};
RowSpan row_span;
__attribute__((noinline)) bool one_bank_row(int16_t x1, int16_t x2, int16_t y) {
    if (!drawing_enabled) return false;
    if (x1 > x2) {
        const int16_t t = x1;
        x1 = x2;
        x2 = t;
    }
    const ModeRecord& screen = mode_in_force();
    if (x1 < 0 || uint16_t(x2) >= screen.width || uint16_t(y) >= screen.height) return false;
    const uint32_t linear = linear_address(x1, y);
    const uint16_t n = uint16_t(x2 - x1 + 1), at = uint16_t(linear);
    if (uint32_t(at) + n > 0x10000) return false;
    select_bank(uint8_t(linear >> 16));
    row_span = RowSpan{at, n};
    return true;
}

// Such a span overpainted under a full plane mask, stored straight (an odd first
// byte, aligned words, a last byte) without the run choice and the walk over banks;
// false for any other span, which the general fill takes.
bool store_row(int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
    if (plane_mask != 0xFF || !one_bank_row(x1, x2, y)) return false;
    uint16_t at = row_span.at, n = row_span.pixels;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\ttestw $1, %%di\n\tjz 1f\n\tstosb\n\tdecw %%cx\n"
                 "1:\tshrw $1, %%cx\n\trep stosw\n\tjnc 2f\n\tstosb\n2:\tpopw %%es"
                 : "+D"(at), "+c"(n) : "a"(uint16_t(colour * 0x0101)), "r"(display_vars.window_segment)
                 : "memory", "cc");
    return true;
}

// Such a span XOR-ed: one row of run_xor.
bool xor_row(int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
    if (!one_bank_row(x1, x2, y)) return false;
    RunJob& j = run_job;
    j.offset = row_span.at;
    j.rows = 1;
    j.lead = row_span.at & 1;
    j.words = uint16_t((row_span.pixels - j.lead) >> 1);
    j.tail = uint16_t((row_span.pixels - j.lead) & 1);
    j.segment = display_vars.window_segment;
    j.colour = uint16_t(colour * 0x0101);
    run_xor();
    return true;
}

// The box in `colour` under the mix and comparison.
void fill_solid(uint8_t colour, uint8_t mix, uint8_t cmp_colour, uint8_t cmp_function) {
    RunChoice choice = choose_run(mix, cmp_colour, cmp_function, true);
    if (!choice.loop) return;
    run_job.colour = uint16_t(colour * 0x0101);
    run_job.source = uint16_t(uintptr_t(row_source));
    if (reads_sources(choice)) {
        choice = through_table(choice, colour, uint32_t(box.width) * box.rows, row_source);
        // A comparison that leaves every value alone but one: only the pixels of that
        // value change, all to the same result.
        if (choice.loop == run_table && run_job.cmp_length == 255) choice.loop = run_replace_one;
        for (uint16_t i = 0; i < box.width; ++i) row_source[i] = colour;
    }
    fill_run(choice, linear_address(box.x1, box.y1), box.width, box.rows, pitch());
}

// The fill pattern of the call in progress.
struct Pattern {
    FarPtr bits;
    FarPtr colours;     // the colour row of a colour pattern
    bool colour;        // a colour pattern: a 1 bit takes its cell's colour
    uint16_t width, height;
    uint16_t column;    // at the box's left column
    uint16_t row;       // at the box's top row
    uint8_t fg, bg;
};
Pattern pattern;

// The bit (0 or 1) of pattern column `column` in the pattern row that starts at bit
// `row_start` of the bit map.
inline __attribute__((always_inline)) uint8_t pattern_bit(uint16_t row_start, uint16_t column) {
    const uint16_t bit = uint16_t(row_start + column);   // at most 254 x 255 bits
    return (far::read8(pattern.bits + (bit >> 3)) >> (7 - (bit & 7))) & 1;
}

// row_source (each pixel's colour, or its pattern bit) for the pattern row that starts
// at bit `row_start`: one period gathered from the bit map, the rest of the row
// repeating it.
void expand_pattern_row(uint16_t row_start, bool bits_as_sources) {
    const uint16_t width = pattern.width;
    const uint16_t period = width < box.width ? width : box.width;
    uint16_t column = pattern.column;
    for (uint16_t i = 0; i < period; ++i) {
        const uint8_t on = pattern_bit(row_start, column);
        row_source[i] = bits_as_sources ? on
                        : on            ? (pattern.colour ? far::read8(pattern.colours + column) : pattern.fg)
                                        : pattern.bg;
        if (++column == width) column = 0;
    }
    repeat_forwards(row_source + period, row_source, uint16_t(box.width - period));
}

// The runs of the two pattern colours.
RunChoice fg, bg;

// The walk of fill_pattern over the box: static like the rest, which keeps the frame
// small where the area fill calls it deep in its own stack.
struct PatternWalk {
    RunChoice tables;     // both pattern colours through the tables of results, or null
    uint32_t stride;      // from one row of a pattern row to its next
    uint32_t start;       // the first pixel of pattern row group k
    uint16_t k, groups, rows;
    uint16_t row_start;   // the bit of the bit map where the group's pattern row starts
    bool same;            // one mix and comparison for both colours
};
PatternWalk walk;

// Stretches of equal bits of the box rows of the group in progress, each under the mix
// of its bit.
void fill_stretches() {
    uint16_t i = 0, column = pattern.column;
    while (i < box.width) {
        const uint8_t on = pattern_bit(walk.row_start, column);
        const uint16_t first = i;
        do {
            ++i;
            if (++column == pattern.width) column = 0;
        } while (i < box.width && pattern_bit(walk.row_start, column) == on);
        const RunChoice& choice = on ? fg : bg;
        if (!choice.loop) continue;
        run_job.source = uint16_t(uintptr_t(row_source + first));
        fill_run(choice, walk.start + first, uint16_t(i - first), walk.rows, walk.stride);
    }
}

// The box from the pattern.  The column and row phases are those of the top-left pixel.
void fill_pattern(uint8_t fg_mix, uint8_t bg_mix, uint8_t cmp_colour, uint8_t cmp_function) {
    fg = choose_run(fg_mix, cmp_colour, cmp_function, false);
    bg = choose_run(bg_mix, cmp_colour, cmp_function, false);
    if (!fg.loop && !bg.loop) return;
    // A monochrome pattern other than a plain copy goes through the two tables of
    // results, with each pixel's bit as its source, when they are held or pay.
    walk.same = fg.loop == bg.loop && fg.mix == bg.mix;
    const bool copy = walk.same && copies(fg);   // overpaint both: the colours copied
    walk.tables = RunChoice{nullptr, nullptr};
    if (!pattern.colour && !copy)
        walk.tables = pattern_through_tables(fg, bg, pattern.fg, pattern.bg, uint32_t(box.width) * box.rows, row_source);
    const uint16_t height = pattern.height;
    walk.groups = height < box.rows ? height : box.rows;
    walk.stride = uint32_t(height) * pitch();
    for (walk.k = 0; walk.k < walk.groups; ++walk.k) {
        const uint16_t k = walk.k;
        walk.rows = uint16_t((box.rows - k + pattern.height - 1) / pattern.height);
        walk.start = linear_address(box.x1, int16_t(box.y1 + k));
        uint16_t r = uint16_t(pattern.row + k);
        if (r >= pattern.height) r = uint16_t(r - pattern.height);
        walk.row_start = uint16_t(r * pattern.width);
        expand_pattern_row(walk.row_start, walk.tables.loop != nullptr);
        if (walk.tables.loop || walk.same) {
            run_job.source = uint16_t(uintptr_t(row_source));
            fill_run(walk.tables.loop ? walk.tables : fg, walk.start, box.width, walk.rows, walk.stride);
        } else {
            fill_stretches();
        }
    }
}

// The box from the fill pattern set in `pattern` (its sizes and phases as the call
// gave them), or solid in the foreground when the pattern has no cells (possible after
// HSYNC).
void pattern_box(uint8_t fg_mix, uint8_t bg_mix, uint8_t cmp_colour, uint8_t cmp_function) {
    Pattern& p = pattern;
    p.width &= 0xFF;
    p.height &= 0xFF;
    if (p.width == 0 || p.height == 0) return fill_solid(p.fg, fg_mix, cmp_colour, cmp_function);
    p.column = uint16_t(p.column % p.width);
    p.row = uint16_t(p.row % p.height);
    fill_pattern(fg_mix, bg_mix, cmp_colour, cmp_function);
}

}  // namespace

extern "C" {

void bk_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, const Paint* paint) {
    if (y1 == y2) {
        if (!paint) {
            if (store_row(x1, x2, y1, uint8_t(colour))) return;
        } else if ((paint->fg_mix & 0x1F) == mix_code::xor_ && (paint->cmp_function & 7) == compare::none &&
                   xor_row(x1, x2, y1, uint8_t(colour))) {
            return;
        }
    }
    if (!drawing_enabled || !set_fill_box(x1, y1, x2, y2)) return;
    const Paint& p = paint ? *paint : plain_paint;
    fill_solid(uint8_t(colour), p.fg_mix, p.cmp_colour, p.cmp_function);
}

}

namespace {

// The box (the rectangle, or the span's row) from the pattern of the call.  The colour
// row plays no part in a monochrome pattern.
void fill_pattern_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PatternFill& f, const Paint& paint,
                      bool colour) {
    if (!drawing_enabled || !set_fill_box(x1, y1, x2, y2)) return;
    pattern = Pattern{f.bits, f.colour_row, colour, f.width, f.height, f.column, f.row, uint8_t(f.fg_colour),
                      uint8_t(f.bg_colour)};
    pattern_box(paint.fg_mix, paint.bg_mix, paint.cmp_colour, paint.cmp_function);
}

}  // namespace

extern "C" {

void bk_fill_pattern_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PatternFill& pattern,
                          const Paint& paint) {
    fill_pattern_box(x1, y1, x2, y2, pattern, paint, false);
}

void bk_fill_colour_pattern_span(int16_t x1, int16_t x2, int16_t y, const PatternFill& pattern, const Paint& paint) {
    fill_pattern_box(x1, y, x2, y, pattern, paint, true);
}
}

// ---- The area fill's span loops (span_rows.S) ----

namespace {

struct SpanJob {
    SpanRows rows;
    uint32_t row, pitch;
    uint32_t shifted[4];    // the loop's own
    uint16_t segment, colour;
    uint16_t psrc, pfirst, pend;
    uint16_t store;
    uint16_t rest;          // the loop's own
    uint8_t bank;           // the loop's own
};
JOB_FIELD(SpanJob, row, SPAN_JOB_ROW);
JOB_FIELD(SpanJob, pitch, SPAN_JOB_PITCH);
JOB_FIELD(SpanJob, shifted, SPAN_JOB_A_DOWN32);
JOB_FIELD(SpanJob, segment, SPAN_JOB_SEGMENT);
JOB_FIELD(SpanJob, colour, SPAN_JOB_COLOUR);
JOB_FIELD(SpanJob, psrc, SPAN_JOB_PSRC);
JOB_FIELD(SpanJob, pfirst, SPAN_JOB_PFIRST);
JOB_FIELD(SpanJob, pend, SPAN_JOB_PEND);
JOB_FIELD(SpanJob, store, SPAN_JOB_STORE);
JOB_FIELD(SpanJob, rest, SPAN_JOB_REST);
JOB_FIELD(SpanJob, bank, SPAN_JOB_BANK);

constexpr uint16_t pattern_period = 24;   // bytes of a pattern row's colours: three periods

}  // namespace

extern "C" {
SpanJob span_job;
// The rows of `rows` with `store` for each part of a span, the edges stepped.
void span_rows(void (*store)(), SpanRows& rows);
void span_store();
void span_pattern();

// Overpaint under a full plane mask: solid, or a monochrome pattern 1, 2, 4 or 8 pixels
// wide and 1 to 32 rows of a power of two high, both mixes overpaint without
// comparison.  A pattern's rows of colours are gathered in row_source for each call.
bool bk_fill_spans(SpanRows& rows, const SpanFill& fill) {
    if (!drawing_enabled || plane_mask != 0xFF) return false;
    SpanJob& j = span_job;
    void (*store)() = span_store;
    j.pfirst = j.pend = j.psrc = 0;
    if (const PatternFill* p = fill.pattern) {
        const Paint& paint = *fill.paint;
        const uint16_t w = p->width & 0xFF, h = p->height & 0xFF;
        if (w > 8 || (w & (w - 1)) || h > 32 || (h & (h - 1)) || (paint.fg_mix & 0x1F) != mix_code::overpaint ||
            (paint.bg_mix & 0x1F) != mix_code::overpaint || (paint.cmp_function & 7) != compare::none)
            return false;
        store = span_pattern;
        if (rows.rows) {
            uint8_t* row = row_source;
            for (uint16_t r = 0; r < h; ++r, row += pattern_period) {
                for (uint16_t k = 0; k < 8; ++k) {
                    const uint16_t bit = uint16_t(r * w + (k + p->column) % w);
                    row[k] = uint8_t((far::read8(p->bits + uint16_t(bit >> 3)) << (bit & 7)) & 0x80 ? p->fg_colour
                                                                                                     : p->bg_colour);
                }
                repeat_forwards(row + 8, row, pattern_period - 8);
            }
            j.pfirst = uint16_t(uintptr_t(row_source));
            j.pend = uint16_t(j.pfirst + h * pattern_period);
            j.psrc = uint16_t(j.pfirst + ((p->row + rows.y) & (h - 1)) * pattern_period);
        }
    } else if (fill.paint) {
        return false;
    }
    if (!rows.rows) return true;
    j.row = uint32_t(uint16_t(rows.y)) * pitch();
    j.pitch = pitch();
    j.segment = display_vars.window_segment;
    j.colour = uint16_t(fill.colour * 0x0101);
    span_rows(store, rows);
    return true;
}
}

// Lines of the 256-colour back end.  The pixels and the part on the screen come from
// the shared line geometry.  Every line is walked downwards by the unchecked loops of
// line_loops.S, each run of a loop in one bank: direct stores of the colour, or lookups
// in the tables of the mixes' results (frame.h), a patterned line's in the table its
// pattern entry names.  Where banks end between rows the loops' own walk finds where
// each bank ends; elsewhere the line is cut into pieces here.  Solid and mixed
// horizontal lines are spans.
#include "backends/line_geometry.h"
#include "gateway/backend.h"
#include "packed256/frame.h"

namespace {

using namespace packed;

// A piece of a line for the loops in line_loops.S.
struct LineJob {
    int32_t error;
    uint16_t offset;
    uint16_t count;
    uint16_t pitch;
    uint16_t segment;
    uint8_t colour;
    uint8_t leftward;
    uint16_t pattern;       // own-segment offsets: a patterned line's positions in the order
    uint16_t pattern_end;   // of the walk, the byte after the last,
    uint16_t pattern_at;    // and the position of the piece's first pixel
    uint16_t step;          // patterned lines: the offset step along the major axis
    uint16_t diagonal_step; // and along both
};
JOB_FIELD(LineJob, error, LINE_JOB_ERROR);
JOB_FIELD(LineJob, offset, LINE_JOB_OFFSET);
JOB_FIELD(LineJob, count, LINE_JOB_COUNT);
JOB_FIELD(LineJob, pitch, LINE_JOB_PITCH);
JOB_FIELD(LineJob, segment, LINE_JOB_SEGMENT);
JOB_FIELD(LineJob, colour, LINE_JOB_COLOUR);
JOB_FIELD(LineJob, leftward, LINE_JOB_LEFTWARD);
JOB_FIELD(LineJob, pattern, LINE_JOB_PATTERN);
JOB_FIELD(LineJob, pattern_end, LINE_JOB_PEND);
JOB_FIELD(LineJob, pattern_at, LINE_JOB_PAT);
JOB_FIELD(LineJob, step, LINE_JOB_STEP);
JOB_FIELD(LineJob, diagonal_step, LINE_JOB_DIAG_STEP);

}  // namespace

extern "C" {
LineJob line_job;
// Tables of four loop bodies (line_loops.S; internal routines, not callable from here):
// x-major rightwards and leftwards, y-major rightwards and leftwards.
struct LineBodies {
    uint16_t body[4];
};
extern const LineBodies line_store_bodies, line_lookup_bodies, line_pattern_bodies;
void line_walk(const LineBodies* bodies, uint8_t colour);
void line_piece(uint16_t body);
void line_pieces(const LineBodies* bodies, uint8_t colour);
}

namespace {

// Whether each bank ends where a row ends: the pitch divides 64 KB.
bool banks_end_between_rows() {
    const uint16_t p = pitch();
    return (p & (p - 1)) == 0;
}

uint16_t smaller(uint32_t a, uint16_t b) { return a < b ? uint16_t(a) : b; }

}  // namespace

// Draws `line` (walked downwards) by `bodies`, piece by piece: each piece runs up to
// where the walk may next leave the bank it is in.  Where a bank ends inside a row (at
// the pitch of 640), a piece also ends at the column where the walk would cross that
// end or the bank's start along its row.
void line_pieces(const LineBodies* bodies, uint8_t colour) {
    LineJob& job = line_job;
    const uint16_t p = pitch();
    const bool x_major = line.x_major;
    const uint16_t body = bodies->body[(x_major ? 0 : 2) + (line.step_x < 0)];
    const int32_t straight = line.straight_increment, major2 = straight - line.diagonal_increment;
    const bool ends_in_rows = 0x10000ul % p != 0;   // banks end inside rows
    job.error = line.error;
    job.pitch = p;
    job.segment = display_vars.window_segment;
    job.colour = colour;
    job.leftward = line.step_x < 0;
    uint32_t linear = linear_address(line.x, line.y);
    uint16_t y = uint16_t(line.y);
    uint16_t left = line.count;
    for (;;) {
        const uint8_t bank = uint8_t(linear >> 16);
        select_bank(bank);
        // The bank ends in row end_row: inside it where banks end inside rows, else at
        // its start.
        const uint32_t end = uint32_t(bank + 1) << 16;
        const uint16_t end_row = uint16_t(end / p);
        uint16_t rows = uint16_t(end_row - y), pixels = left;
        if (ends_in_rows) {
            const uint32_t start = end - 0x10000ul;
            if (!rows) {
                // Only this row's pixels left of the bank's end are in the bank.
                rows = 1;
                if (x_major && !job.leftward) pixels = smaller(uint16_t(end - linear), pixels);
            } else if (x_major && job.leftward && start / p == y && start % p) {
                // Leftwards along the row where the bank starts.
                rows = 1;
                pixels = smaller(uint16_t(linear - start + 1), pixels);
            }
        }
        // An x-major piece ends with the step that makes its last row step.
        const int32_t error = job.error;
        if (!x_major) pixels = smaller(rows, pixels);
        else if (straight)
            pixels = smaller(1 + uint32_t(int32_t(rows - 1) * major2 - error + straight - 1) / uint32_t(straight), pixels);
        job.offset = uint16_t(linear);
        job.count = pixels;
        line_piece(body);
        left = uint16_t(left - pixels);
        if (!left) return;
        if (x_major) {
            // `minor` of the steps made were row steps as well.
            const uint32_t minor = uint32_t((error + int32_t(pixels - 1) * straight + major2) / major2);
            y = uint16_t(y + minor);
            linear += uint32_t(int32_t(line.step_x) * int32_t(pixels)) + minor * p;
        } else {
            // Every step a row down, fewer than `pixels` of them one along x too: the
            // window offset after the last says how many.
            y = uint16_t(y + pixels);
            const uint32_t down = linear + uint32_t(pixels) * p;
            linear = down + uint32_t(int32_t(int16_t(uint16_t(job.offset - uint16_t(down)))));
        }
    }
}

namespace {

// Draws `line` in `colour` under the mix and comparison.  A horizontal line is a span
// (its aligned pixel pairs one write); a pixel of the other lines is a direct store
// where the mix and plane mask allow it, else a lookup in the table of the mix's
// results.
void draw_line(uint8_t colour, const Paint* paint) {
    if (line.x_major && line.straight_increment == 0) {
        const int16_t last = int16_t(line.x + line.step_x * int16_t(line.count - 1));
        return bk_fill_rect(line.x, line.y, last, line.y, colour, paint);
    }
    if (!paint && plane_mask == 0xFF) return line_walk(&line_store_bodies, colour);
    const Paint& p = paint ? *paint : plain_paint;
    const RunChoice choice = choose_run(p.fg_mix, p.cmp_colour, p.cmp_function, false);
    if (!choice.loop) return;
    const bool store = copies(choice);
    if (!store) through_table(choice, colour, always_worth, row_source);
    line_walk(store ? &line_store_bodies : &line_lookup_bodies, colour);
}

}  // namespace

extern "C" {

// Where banks end between rows the loops walk upwards too; the pieces cut here are
// walked downwards.
void bk_line(const LineSegment& segment) {
    if (!drawing_enabled || !set_line(segment, !banks_end_between_rows())) return;
    draw_line(uint8_t(segment.colour), segment.paint);
}

// Each pixel through the table of the foreground's or the background's results as its
// pattern entry says.  The line is walked downwards like the others, so one walked
// from its end takes its positions in reverse.  The position advances by the whole
// line's pixel count, also for the pixels off the screen and when neither mix draws.
void bk_line_patterned(const LineSegment& segment, const LinePattern& dashes, const Paint& paint) {
    const FarPtr position = dashes.position, pattern = dashes.pattern;
    const uint16_t length = dashes.length;
    if (!drawing_enabled || length == 0 || length > 48) return;
    const uint16_t start = uint16_t(far::read16(position) % length);
    if (set_line(segment, true)) {
        const RunChoice fg = choose_run(paint.fg_mix, paint.cmp_colour, paint.cmp_function, false);
        const RunChoice bg = choose_run(paint.bg_mix, paint.cmp_colour, paint.cmp_function, false);
        if (fg.loop || bg.loop) {
            pattern_through_tables(fg, bg, uint8_t(dashes.fg_colour), uint8_t(dashes.bg_colour), always_worth,
                                   row_source);
            // Pixel k of the line from its start (its end pixel being pixel major) is
            // pixel major - k of the walk from the end.
            const bool reversed = segment.y1 < segment.y0;
            const uint32_t major = line.total - (segment.last_pixel & 1);
            const uint16_t first = uint16_t((start + (reversed ? major - line.skipped : line.skipped)) % length);
            for (uint16_t i = 0; i < length; ++i)
                row_source[i] = far::read8(pattern + uint16_t(reversed ? length - 1 - i : i));
            const uint16_t at = uint16_t(uintptr_t(row_source));
            line_job.pattern = at;
            line_job.pattern_end = uint16_t(at + length);
            line_job.pattern_at = uint16_t(at + (reversed ? length - 1 - first : first));
            line_job.step = uint16_t(line.x_major ? line.step_x : pitch());
            line_job.diagonal_step = uint16_t(pitch() + line.step_x);
            line_pieces(&line_pattern_bodies, 0);
        }
    }
    far::write16(position, uint16_t((start + line.total) % length));
}
}

// Screen copies of the 256-colour back end: every colour, under a mix and comparison,
// and one colour bit drawn in two colours.
//
// Rows go in the order that keeps an overlapping source intact: from the bottom up
// when the destination lies lower (and each row from its right end when it lies on the
// same rows further right), else from the top down.  A plain copy under a full plane
// mask with its source on the screen moves the bytes with string moves: rows in one
// bank in place (whole rows as one block), rows whose source and destination lie in
// two banks through a read bank and a write bank.  Everything else (rows across a
// bank's end among them) goes a row at a time through row_source: the row fetched (its pixels off the screen read as colour
// 0), expanded for a colour-bit copy, and stored as a run (frame.h) under the mix, the
// comparison and the plane mask.  So does a row whose two sides differ in the parity
// of their address, so that both sides move aligned words.
#include "interface/modes.h"
#include "gateway/backend.h"
#include "packed256/frame.h"
#include "packed256/images.h"

namespace {

// A string move for window_moves (copy_rows.S).
struct WindowMove {
    uint16_t source, dest;
    uint16_t source_segment, dest_segment;
    uint16_t rows;
    int16_t stride;
    uint16_t count;
    uint16_t parity;         // the side whose words are aligned: its address
    uint8_t backward;
    uint8_t unused;
    uint16_t lead, words, tail;   // worked out by window_moves
};
JOB_FIELD(WindowMove, source, WINDOW_MOVE_SOURCE);
JOB_FIELD(WindowMove, dest, WINDOW_MOVE_DEST);
JOB_FIELD(WindowMove, source_segment, WINDOW_MOVE_SRC_SEG);
JOB_FIELD(WindowMove, dest_segment, WINDOW_MOVE_DST_SEG);
JOB_FIELD(WindowMove, rows, WINDOW_MOVE_ROWS);
JOB_FIELD(WindowMove, stride, WINDOW_MOVE_STRIDE);
JOB_FIELD(WindowMove, count, WINDOW_MOVE_COUNT);
JOB_FIELD(WindowMove, parity, WINDOW_MOVE_PARITY);
JOB_FIELD(WindowMove, backward, WINDOW_MOVE_BACKWARD);
JOB_FIELD(WindowMove, lead, WINDOW_MOVE_LEAD);
JOB_FIELD(WindowMove, words, WINDOW_MOVE_WORDS);
JOB_FIELD(WindowMove, tail, WINDOW_MOVE_TAIL);

// Bytes for expand_bits (copy_rows.S).
struct ExpandJob {
    uint16_t bytes, count;
    uint8_t mask, on, off;
};
JOB_FIELD(ExpandJob, bytes, EXPAND_BYTES);
JOB_FIELD(ExpandJob, count, EXPAND_COUNT);
JOB_FIELD(ExpandJob, mask, EXPAND_MASK);
JOB_FIELD(ExpandJob, on, EXPAND_ON);
JOB_FIELD(ExpandJob, off, EXPAND_OFF);

}  // namespace

extern "C" {
WindowMove window_move;
ExpandJob expand_job;
void window_moves();
void expand_bits();
}

namespace {

using namespace packed;

// The copy in progress, in the memory of the image operation's block (link.ld).
static_assert(sizeof(ScreenCopy) <= sizeof(ImageArgs));
extern "C" ScreenCopy copy_args;
ScreenCopy& a = copy_args;

// The copy in progress.
struct Copy {
    bool backward;           // the destination lies lower, or on the same rows further right
    bool expand;             // a colour-bit copy: each fetched byte becomes on or off
};
Copy copy;

// The copy's direction; false when nothing is to be drawn.
bool set_copy() {
    if (!drawing_enabled || !a.width || !a.height) return false;
    copy = Copy{a.dy > a.sy || (a.dy == a.sy && a.dx > a.sx), false};
    return true;
}

// Row i of the copy in its order, counted from its first row: the offset from the top.
int16_t nth(uint16_t i) { return int16_t(copy.backward ? a.height - 1 - i : i); }

// One row of `count` bytes from `source` to `dest` for window_moves, its words aligned
// on the side `parity` names, forwards.
void set_move(uint16_t source, uint16_t dest, uint16_t count, uint16_t parity) {
    window_move = WindowMove{source, dest, 0, 0, 1, 0, count, parity, false, 0, 0, 0, 0};
}

// `count` bytes of video memory from linear address `linear` into `to`, aligned on the
// screen's words, the next bank taken where they pass the end of one.
void fetch_bytes(uint32_t linear, uint8_t* to, uint16_t count) {
    const uint16_t offset = uint16_t(linear);
    const uint32_t room = 0x10000ul - offset;
    const uint16_t first = room < count ? uint16_t(room) : count;
    select_bank(uint8_t(linear >> 16));
    set_move(offset, uint16_t(uintptr_t(to)), first, offset);
    window_move.source_segment = display_vars.window_segment;
    window_move.dest_segment = far::own_segment();
    window_moves();
    if (first < count) fetch_bytes(linear + first, to + first, uint16_t(count - first));
}

// Source row y (from the top of the screen) into row_source: its pixels on the screen
// read, the others colour 0.
void fetch_source_row(int16_t y) {
    const ModeRecord& mode = mode_in_force();
    const int16_t right = int16_t(a.sx + a.width);
    const int16_t x0 = a.sx < 0 ? 0 : a.sx;
    const int16_t x1 = right > int16_t(mode.width) ? int16_t(mode.width) : right;
    if (x0 > a.sx || x1 < right || y < 0 || y >= int16_t(mode.height))
        __builtin_memset(row_source, 0, a.width);
    if (y < 0 || y >= int16_t(mode.height) || x0 >= x1) return;
    fetch_bytes(linear_address(x0, y), row_source + (x0 - a.sx), uint16_t(x1 - x0));
}

// Row i of the copy through row_source, stored by the choice.
void buffered_row(const RunChoice& choice, uint16_t i) {
    const int16_t row = nth(i);
    fetch_source_row(int16_t(a.sy + row));
    if (copy.expand) {
        expand_job.bytes = uint16_t(uintptr_t(row_source));
        expand_job.count = a.width;
        expand_bits();
    }
    run_job.source = uint16_t(uintptr_t(row_source));
    fill_run(choice, linear_address(a.dx, int16_t(a.dy + row)), a.width, 1, pitch());
}

// Every row through row_source.
void buffered_rows(const RunChoice& choice) {
    if (!choice.loop) return;
    for (uint16_t i = 0; i < a.height; ++i) buffered_row(choice, i);
}

// Whether the whole source rectangle lies on the screen.
bool source_on_screen() {
    const ModeRecord& mode = mode_in_force();
    return a.sx >= 0 && a.sy >= 0 && a.sx + a.width <= mode.width &&
           a.sy + a.height <= mode.height;
}

// Rows of `width` bytes from window offset `offset` on, in the copy's order, that lie
// wholly in its bank: 0 when the first of them passes the bank's end.
uint16_t rows_in_bank(uint16_t offset) {
    if (uint32_t(offset) + a.width > 0x10000ul) return 0;
    if (copy.backward) return uint16_t(offset / pitch() + 1);
    return uint16_t(uint16_t(0 - offset - a.width) / pitch() + 1);
}

// The read bank and the write bank, each written only when it changes.
void select_banks(uint8_t read, uint8_t write) {
    if (display_vars.read_bank_cache != read) select_read_bank(read);
    if (display_vars.write_bank_cache != write) select_write_bank(write);
}

// `rows` rows from window offset `source` to `dest` through the banks selected; whole
// rows as one block.
void move_block(uint16_t source, uint16_t dest, uint16_t rows) {
    const uint16_t line = pitch();
    const bool whole = a.width == line;
    if (whole && copy.backward) {
        source = uint16_t(source - (rows - 1) * line);
        dest = uint16_t(dest - (rows - 1) * line);
    }
    set_move(source, dest, whole ? uint16_t(rows * line) : a.width, dest);
    window_move.backward = copy.backward;
    if (!whole) window_move.rows = rows;
    window_move.stride = int16_t(copy.backward ? -line : line);
    window_move.source_segment = window_move.dest_segment = display_vars.window_segment;
    window_moves();
}

// A plain copy under a full plane mask with its source on the screen; `plain` stores a
// row from row_source.
void direct_copy(const RunChoice& plain) {
    const bool split = display_vars.board_caps != 0;
    for (uint16_t done = 0; done < a.height;) {
        const int16_t row = nth(done);
        const PixelAddress s = pixel_address(a.sx, int16_t(a.sy + row));
        const PixelAddress d = pixel_address(a.dx, int16_t(a.dy + row));
        uint16_t rows = a.height - done;
        const uint16_t source_rows = rows_in_bank(s.offset), dest_rows = rows_in_bank(d.offset);
        if (rows > source_rows) rows = source_rows;
        if (rows > dest_rows) rows = dest_rows;
        if (rows > 0xFFFF / pitch()) rows = uint16_t(0xFFFF / pitch());   // a block's count: 16 bits
        // Through row_source: sides of different parity, a row across a bank's end, or two
        // banks without separate read and write banks.
        if ((s.offset ^ d.offset) & 1 || !rows || (s.bank != d.bank && !split)) {
            buffered_row(plain, done++);
            continue;
        }
        if (s.bank == d.bank)
            select_bank(s.bank);
        else
            select_banks(s.bank, d.bank);
        move_block(s.offset, d.offset, rows);
        done = uint16_t(done + rows);
    }
}

// One colour bit of each source pixel: the foreground's choice where it is 1, the
// background's where it is 0.  Under one mix and comparison for both, the bits become
// the two colours; otherwise each pixel's bit (0 or 1) is its source byte, through the
// tables of both results.
void copy_bit(uint8_t bit, uint8_t fg_colour, uint8_t bg_colour, const RunChoice& fg, const RunChoice& bg) {
    copy.expand = true;
    expand_job.mask = uint8_t(1 << (bit & 7));
    if (fg.loop == bg.loop && fg.mix == bg.mix) {
        expand_job.on = fg_colour;
        expand_job.off = bg_colour;
        return buffered_rows(fg);
    }
    if (!fg.loop && !bg.loop) return;
    expand_job.on = 1;
    expand_job.off = 0;
    buffered_rows(pattern_through_tables(fg, bg, fg_colour, bg_colour, 0xFFFFFFFFul, row_source));
}

}  // namespace

extern "C" {

// Every colour bit, the source as the colour of the foreground mix unless the
// comparison holds.
void bk_copy_rect(const ScreenCopy& c, const Paint* paint) {
    a = c;
    if (!set_copy()) return;
    const Paint& p = paint ? *paint : plain_paint;
    const RunChoice choice = choose_run(p.fg_mix, p.cmp_colour, p.cmp_function, false);
    if (!paint && plane_mask == 0xFF && source_on_screen())
        direct_copy(choice);
    else
        buffered_rows(choice);
}

// The colour bit under both mixes and the comparison.
void bk_copy_plane(const ScreenCopy& c, uint16_t colour_bit, uint16_t fg_colour, uint16_t bg_colour,
                   const Paint* paint) {
    a = c;
    if (!set_copy()) return;
    const Paint& p = paint ? *paint : plain_paint;
    const RunChoice fg = choose_run(p.fg_mix, p.cmp_colour, p.cmp_function, false);
    const RunChoice bg = choose_run(p.bg_mix, p.cmp_colour, p.cmp_function, false);
    copy_bit(uint8_t(colour_bit), uint8_t(fg_colour), uint8_t(bg_colour), fg, bg);
}
}

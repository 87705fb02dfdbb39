// Screen copies of the 16-colour back end, and the row helpers the image transfers
// share with them.
//
// A copy goes row by row in the order that keeps an overlapping source intact: from
// the bottom up when the destination lies lower, else from the top down.  Each source
// row is fetched whole before any of it is written, so rows that overlap themselves
// and rows in two banks take the same path: fetch, shift onto the destination's bit
// alignment, store under the edge masks.  A source row on the screen goes through the
// plane rows, all four planes fetched in one call and stored in another; one that
// reaches off the screen goes plane by plane through row_buffer, its pixels off the
// screen read as colour 0 (nothing is read outside video memory).  Copies aligned on
// bytes under replace move all four planes at once through the latches (write mode
// 1), a bank at a time.
#include "backends/display.h"
#include "interface/modes.h"
#include "gateway/backend.h"
#include "planar16/blocks.h"

// row_buffer and plane_rows lie in dac_save_mode (link.ld), one after the other.
static_assert(sizeof plane_rows + sizeof row_buffer <= sizeof dac_save_mode);

extern "C" {
PlaneJob plane_job;
}

namespace planar {

using namespace vga;

BlockJob block_job;

void fetch_bytes(uint32_t linear, uint8_t* dest, uint16_t count) {
    select_bank(uint8_t(linear >> 16));
    block_job.source = uint16_t(linear);
    block_job.dest = uint16_t(uintptr_t(dest));
    block_job.count = count;
    block_job.segment = display_vars.window_segment;
    block_fetch(&block_job);
}

void store_bytes(const uint8_t* source, uint32_t linear, uint16_t count, bool combine) {
    select_bank(uint8_t(linear >> 16));
    block_job.source = uint16_t(uintptr_t(source));
    block_job.dest = uint16_t(linear);
    block_job.count = count;
    block_job.segment = display_vars.window_segment;
    block_job.flag = combine;
    block_store(&block_job);
}

void store_span(const uint8_t* source, uint32_t linear, uint16_t bytes, uint8_t first_mask, uint8_t last_mask,
                bool combine) {
    gc_write(gc::bit_mask, first_mask);
    store_bytes(source, linear, 1, true);
    if (bytes == 1) return;
    if (bytes > 2) {
        gc_write(gc::bit_mask, 0xFF);
        store_bytes(source + 1, linear + 1, uint16_t(bytes - 2), combine);
    }
    gc_write(gc::bit_mask, last_mask);
    store_bytes(source + bytes - 1, linear + bytes - 1, 1, true);
}

void invert_bytes(uint8_t* bytes, uint16_t count, uint8_t value) {
    block_job.dest = uint16_t(uintptr_t(bytes));
    block_job.count = count;
    block_job.shift = 0;
    block_job.invert = value;
    block_shift(&block_job);
}

void set_plane_job(uint16_t bytes, uint8_t first_mask, uint8_t last_mask, uint8_t function) {
    const bool single = bytes == 1;
    plane_job.first = first_mask == 0xFF && !single ? 0 : first_mask;
    plane_job.last = last_mask == 0xFF || single ? 0 : last_mask;
    plane_job.middle = uint16_t(bytes - (plane_job.first != 0) - (plane_job.last != 0));
    plane_job.planes = plane_mask;
    plane_job.combine = function != fn::replace;
    plane_job.window = display_vars.window_segment;
}

uint16_t rows_in_bank(uint32_t linear, bool backward) {
    const uint16_t offset = uint16_t(linear);
    if (backward) return uint16_t(offset / pitch() + 1);
    return uint16_t((0x10000u - offset + pitch() - 1) / pitch());
}

}  // namespace planar

namespace {

using namespace planar;
using namespace vga;

// The copy in progress.
struct Copy : ScreenCopy {
    int16_t first_byte;       // the destination's first byte in its row
    uint16_t bytes;           // destination bytes of a row
    uint8_t first_mask, last_mask;
    int16_t source_bit;       // source column under bit 7 of the first destination byte
    uint8_t function, invert; // GC 3 value; exclusive-or of the source bits
    bool backward;            // rows from the bottom up
    bool zero_source;         // the source reads as colour 0 (a colour bit beyond the planes)
};
Copy copy;

// The copy in `copy` from `c` under the hardware function and source inversion;
// false when nothing is to be drawn.
bool set_copy(const ScreenCopy& c, uint8_t function, uint8_t invert) {
    if (!drawing_enabled || !c.width || !c.height) return false;
    static_cast<ScreenCopy&>(copy) = c;
    const int16_t sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy;
    const int16_t last_x = int16_t(dx + c.width - 1);
    copy.first_byte = int16_t(dx >> 3);
    copy.bytes = uint16_t((last_x >> 3) - copy.first_byte + 1);
    copy.first_mask = uint8_t(0xFF >> (dx & 7));
    copy.last_mask = uint8_t(0xFF << (7 - (last_x & 7)));
    if (copy.bytes == 1) copy.first_mask &= copy.last_mask;
    copy.source_bit = int16_t(sx - (dx & 7));
    copy.function = function;
    copy.invert = invert;
    copy.backward = dy > sy;
    copy.zero_source = false;
    return true;
}

// Source row y of the plane the Read Map Select names into row_buffer, aligned on the
// destination's bytes and inverted as the copy says.
void fetch_row(int16_t y) {
    const int16_t first = int16_t(copy.source_bit >> 3);
    const uint8_t shift = uint8_t(copy.source_bit & 7);
    const int16_t count = int16_t(copy.bytes + (shift != 0));
    const ModeRecord& mode = mode_in_force();
    int16_t lo = first, hi = int16_t(first + count - 1);
    if (lo < 0) lo = 0;
    if (hi >= int16_t(mode.width >> 3)) hi = int16_t((mode.width >> 3) - 1);
    if (copy.zero_source || y < 0 || y >= int16_t(mode.height) || lo > hi) {
        __builtin_memset(row_buffer, 0, uint16_t(count));
    } else {
        if (lo > first) __builtin_memset(row_buffer, 0, uint16_t(lo - first));
        if (hi < first + count - 1) __builtin_memset(row_buffer + (hi - first + 1), 0, uint16_t(first + count - 1 - hi));
        fetch_bytes(row_linear(y, lo), row_buffer + (lo - first), uint16_t(hi - lo + 1));
    }
    if (shift || copy.invert) {
        block_job.dest = uint16_t(uintptr_t(row_buffer));
        block_job.count = copy.bytes;
        block_job.shift = shift;
        block_job.invert = copy.invert;
        block_shift(&block_job);
    }
}

// row_buffer to destination row y in the planes the Map Mask enables.
void store_row(int16_t y) {
    store_span(row_buffer, row_linear(y, copy.first_byte), copy.bytes, copy.first_mask, copy.last_mask,
               copy.function != fn::replace);
}

// One row of every enabled plane; the Map Mask back at plane_mask.  A source row on the
// screen goes through the plane rows, every plane fetched and then every plane stored;
// one that reaches off it goes plane by plane through row_buffer.
void copy_row(int16_t sy, int16_t dy) {
    const int16_t first = int16_t(copy.source_bit >> 3);
    const uint8_t shift = uint8_t(copy.source_bit & 7);
    const int16_t count = int16_t(copy.bytes + (shift != 0));
    const ModeRecord& mode = mode_in_force();
    if (!copy.zero_source && sy >= 0 && sy < int16_t(mode.height) && first >= 0 &&
        first + count <= int16_t(mode.width >> 3)) {
        const uint32_t source = row_linear(sy, first), dest = row_linear(dy, copy.first_byte);
        select_bank(uint8_t(source >> 16));
        block_job.source = uint16_t(source);
        block_job.count = uint16_t(count);
        block_job.dest = copy.bytes;
        block_job.segment = display_vars.window_segment;
        block_job.shift = shift;
        block_job.invert = copy.invert;
        plane_fetches(&block_job);
        select_bank(uint8_t(dest >> 16));
        plane_job.dest = uint16_t(dest);
        plane_stores();
    } else {
        for (uint8_t p = 4; p--;) {
            const uint8_t plane = uint8_t(1 << p);
            if (!(plane_mask & plane)) continue;
            seq_write(seq::map_mask, plane);
            gc_write(gc::read_map, p);
            fetch_row(sy);
            store_row(dy);
        }
    }
    seq_write(seq::map_mask, plane_mask);
}

// Row i of the copy in its order: the source and destination rows.
int16_t nth(int16_t top, uint16_t i) { return int16_t(copy.backward ? top + copy.height - 1 - i : top + i); }

// The copy's rows in runs that lie in one bank for both source and destination, in
// the copy's order: `move` moves a run (from the linear addresses of its first source
// and destination bytes) whose source and destination lie in the same bank, or in two
// when the board selects separate read and write banks; other rows whose source and
// destination lie in different banks go one by one through copy_row, under the rest
// state's GC mode.
using RunMove = void (*)(uint32_t source, uint32_t dest, uint16_t rows);
void walk_runs(int16_t source_byte, RunMove move) {
    for (uint16_t done = 0; done < copy.height;) {
        const int16_t sy = nth(copy.sy, done), dy = nth(copy.dy, done);
        const uint32_t source = row_linear(sy, source_byte), dest = row_linear(dy, copy.first_byte);
        uint16_t run = uint16_t(copy.height - done);
        const uint16_t source_rows = rows_in_bank(source, copy.backward), dest_rows = rows_in_bank(dest, copy.backward);
        if (run > source_rows) run = source_rows;
        if (run > dest_rows) run = dest_rows;
        if (run > 0xFFFF / copy.bytes) run = uint16_t(0xFFFF / copy.bytes);   // a run's bytes are counted in 16 bits
        const uint8_t source_bank = uint8_t(source >> 16), dest_bank = uint8_t(dest >> 16);
        if (source_bank == dest_bank) {
            select_bank(source_bank);
            move(source, dest, run);
        } else if (display_vars.board_caps & 1) {
            select_read_bank(source_bank);
            select_write_bank(dest_bank);
            move(source, dest, run);
        } else {
            for (uint16_t i = 0; i < run; ++i) copy_row(nth(copy.sy, done + i), nth(copy.dy, done + i));
        }
        done = uint16_t(done + run);
    }
}

// A run of byte-aligned rows, all planes at once in write mode 1 (latch_rows); whole
// rows as one move.
void latch_run(uint32_t source, uint32_t dest, uint16_t run) {
    const uint8_t mode = gc_read(gc::mode);
    gc_data(uint8_t((mode & 0xFC) | 1));
    const uint16_t bytes = uint16_t(copy.width >> 3);
    const bool whole_rows = bytes == pitch();
    block_job.segment = display_vars.window_segment;
    block_job.flag = copy.backward || (copy.dy == copy.sy && copy.dx > copy.sx);
    block_job.step = int16_t(copy.backward ? -pitch() : pitch());
    block_job.rows = whole_rows ? 1 : run;
    block_job.count = whole_rows ? uint16_t(run * bytes) : bytes;
    uint16_t s = uint16_t(source), d = uint16_t(dest);
    if (whole_rows && copy.backward) {
        s = uint16_t(s - (run - 1) * bytes);
        d = uint16_t(d - (run - 1) * bytes);
    }
    block_job.source = s;
    block_job.dest = d;
    latch_rows(&block_job);
    gc_write(gc::mode, mode);
}

// Byte-aligned rows under replace with the source on the screen: all planes at once
// through the latches, a bank at a time.
void latch_copy() { walk_runs(int16_t(copy.sx >> 3), latch_run); }

bool source_on_screen() {
    const ModeRecord& mode = mode_in_force();
    return copy.sx >= 0 && copy.sy >= 0 && int32_t(copy.sx) + copy.width <= mode.width &&
           int32_t(copy.sy) + copy.height <= mode.height;
}

// The rows of the copy one by one, every plane of each.
__attribute__((noinline)) void plane_rows_copy() {
    set_plane_job(copy.bytes, copy.first_mask, copy.last_mask, copy.function);
    for (uint16_t i = 0; i < copy.height; ++i) copy_row(nth(copy.sy, i), nth(copy.dy, i));
}

// Whether the copy (replace, source on the screen, source and destination at the same
// bit of their bytes) may go as three copies one after another: the columns of the
// partial first byte, the whole bytes, the columns of the partial last byte.  So it
// may when no part's destination meets another part's source: the rectangles do not
// meet, or the copy moves along the columns only.
bool splits() {
    if ((copy.sx ^ copy.dx) & 7) return false;
    if (copy.sx == copy.dx) return true;
    const int32_t right = int32_t(copy.sx) + copy.width, dest_right = int32_t(copy.dx) + copy.width;
    const int32_t bottom = int32_t(copy.sy) + copy.height, dest_bottom = int32_t(copy.dy) + copy.height;
    return copy.dx >= right || copy.sx >= dest_right || copy.dy >= bottom || copy.sy >= dest_bottom;
}

// A run of the copy's single byte column (copy.bytes == 1) plane by plane down the
// column: for each plane its source byte read, the destination byte read (loading the
// latches) and written under the Bit Mask, the Map Mask and Read Map Select set once.
void column_run(uint32_t source, uint32_t dest, uint16_t run) {
    const int16_t step = int16_t(copy.backward ? -int16_t(pitch()) : int16_t(pitch()));
    gc_write(gc::bit_mask, copy.first_mask);
    for (uint8_t p = 0; p < 4; ++p) {
        if (!(plane_mask & (1 << p))) continue;
        seq_write(seq::map_mask, uint8_t(1 << p));
        gc_write(gc::read_map, p);
        // BX: from each source byte to its destination byte.
        uint16_t si = uint16_t(source), bx = uint16_t(dest - source), n = run, scratch;
        asm volatile("pushw %%es\n\tmovw %w4, %%es\n"
                     "1:\tmovb %%es:(%%si), %%al\n\tmovb %%es:(%%bx,%%si), %%ah\n\tmovb %%al, %%es:(%%bx,%%si)\n"
                     "\taddw %w5, %%si\n\tloop 1b\n\tpopw %%es"
                     : "+S"(si), "+b"(bx), "+c"(n), "=&a"(scratch) : "r"(display_vars.window_segment), "r"(step)
                     : "memory", "cc");
    }
    seq_write(seq::map_mask, plane_mask);
    gc_write(gc::read_map, 0);
}

// With separate read and write banks, a run of the copy's single byte column whose
// source and destination lie in different banks, plane by plane: up to a row_buffer of
// source bytes read under the source's read bank, then each destination byte read
// (loading the latches) under the destination's and written under the Bit Mask.
void split_column_run(uint32_t source, uint32_t dest, uint16_t run) {
    const int16_t step = int16_t(copy.backward ? -int16_t(pitch()) : int16_t(pitch()));
    const uint8_t source_bank = uint8_t(source >> 16), dest_bank = uint8_t(dest >> 16);
    gc_write(gc::bit_mask, copy.first_mask);
    for (uint8_t p = 0; p < 4; ++p) {
        if (!(plane_mask & (1 << p))) continue;
        seq_write(seq::map_mask, uint8_t(1 << p));
        gc_write(gc::read_map, p);
        uint16_t si = uint16_t(source), di = uint16_t(dest);
        for (uint16_t left = run; left;) {
            uint16_t n = left > sizeof row_buffer ? uint16_t(sizeof row_buffer) : left, count = n, scratch;
            left = uint16_t(left - n);
            uint8_t* bx = row_buffer;
            select_read_bank(source_bank);
            asm volatile("pushw %%es\n\tmovw %w4, %%es\n"
                         "1:\tmovb %%es:(%%si), %%al\n\tmovb %%al, (%%bx)\n\tincw %%bx\n"
                         "\taddw %w5, %%si\n\tloop 1b\n\tpopw %%es"
                         : "+S"(si), "+b"(bx), "+c"(count), "=&a"(scratch) : "r"(display_vars.window_segment), "r"(step)
                         : "memory", "cc");
            bx = row_buffer;
            count = n;
            select_read_bank(dest_bank);
            asm volatile("pushw %%es\n\tmovw %w4, %%es\n"
                         "1:\tmovb %%es:(%%di), %%ah\n\tmovb (%%bx), %%al\n\tmovb %%al, %%es:(%%di)\n\tincw %%bx\n"
                         "\taddw %w5, %%di\n\tloop 1b\n\tpopw %%es"
                         : "+D"(di), "+b"(bx), "+c"(count), "=&a"(scratch) : "r"(display_vars.window_segment), "r"(step)
                         : "memory", "cc");
        }
    }
    seq_write(seq::map_mask, plane_mask);
    gc_write(gc::read_map, 0);
}

// The copy by those parts: the whole bytes of all four planes through the latches, the
// partial bytes at either end plane by plane, a run of rows in one bank (or one read
// and one write bank) at a time.  Rows whose source and destination lie in different
// banks of a board without separate ones go whole, once, through copy_row: by parts
// each would cost three rows' set-up and bank changes.
Copy whole, parts[3];   // static: the driver's stack stays shallow

// A run of the whole copy's rows by parts: each part's rows lie a fixed number of bytes
// from the whole's.
void parts_run(uint32_t source, uint32_t dest, uint16_t run) {
    const bool same = uint8_t(source >> 16) == uint8_t(dest >> 16);
    const int16_t source_byte = int16_t(whole.source_bit >> 3);
    for (uint8_t k = 0; k < 3; ++k) {
        copy = parts[k];
        if (!copy.width) continue;
        const uint32_t s = source + (int16_t(copy.source_bit >> 3) - source_byte);
        const uint32_t d = dest + (copy.first_byte - whole.first_byte);
        (k == 0 ? latch_run : same ? column_run : split_column_run)(s, d, run);
    }
    copy = whole;
}

__attribute__((noinline)) void split_copy() {
    whole = copy;
    // More than 16 pixels: the partial first byte's `lead` pixels, the whole bytes, the
    // partial last byte's; the whole bytes first.
    const uint16_t lead = uint16_t((8 - (whole.dx & 7)) & 7), inner = uint16_t((whole.width - lead) & ~7u);
    const uint16_t left[3] = {lead, 0, uint16_t(lead + inner)};
    const uint16_t widths[3] = {inner, lead, uint16_t(whole.width - lead - inner)};
    for (uint8_t k = 0; k < 3; ++k) {
        parts[k].width = 0;
        if (!widths[k]) continue;
        set_copy(ScreenCopy{int16_t(whole.sx + left[k]), whole.sy, int16_t(whole.dx + left[k]), whole.dy, widths[k],
                            whole.height},
                 fn::replace, 0);
        parts[k] = copy;
    }
    copy = whole;
    set_plane_job(copy.bytes, copy.first_mask, copy.last_mask, copy.function);   // for copy_row
    walk_runs(int16_t(whole.source_bit >> 3), parts_run);
}

// Every colour bit of the rectangle under the copy's function and inversion.
void copy_colours() {
    gc_reset_plain();
    gc_write(gc::rotate, copy.function);
    const bool plain = copy.function == fn::replace && !copy.invert && source_on_screen();
    if (plain && !((copy.sx | copy.dx | copy.width) & 7)) {
        set_plane_job(copy.bytes, copy.first_mask, copy.last_mask, copy.function);
        latch_copy();
    } else if (plain && copy.width > 16 && splits()) {
        split_copy();
    } else {
        plane_rows_copy();
    }
    gc_reset_plain();
}

// One colour bit of the source as the two colours.  Planes where both colours have
// the same bit take it from Set/Reset; the others take the source bits where only the
// foreground has a 1, the inverted bits where only the background has.
void copy_bit(uint8_t fg, uint8_t bg, uint8_t bit) {
    const uint8_t same = uint8_t(~(fg ^ bg) & 0x0F);
    const uint8_t direct = uint8_t(((fg & ~bg) | same) & plane_mask);
    const uint8_t inverted = uint8_t(~fg & bg & plane_mask);
    copy.zero_source = bit > 3;
    gc_reset_plain();
    gc_write(gc::rotate, copy.function);
    gc_write(gc::set_reset, fg);
    gc_write(gc::enable_set_reset, same);
    gc_write(gc::read_map, uint8_t(bit & 3));
    for (uint16_t i = 0; i < copy.height; ++i) {
        const int16_t dy = nth(copy.dy, i);
        fetch_row(nth(copy.sy, i));
        if (direct) {
            seq_write(seq::map_mask, direct);
            store_row(dy);
        }
        if (inverted) {
            invert_bytes(row_buffer, copy.bytes, 0xFF);
            seq_write(seq::map_mask, inverted);
            store_row(dy);
        }
    }
    gc_reset_plain();
}

}  // namespace

extern "C" {

// The foreground mix as a hardware function and a source inversion; the comparison
// plays no part in 16 colours.
void bk_copy_rect(const ScreenCopy& c, const Paint* paint) {
    uint8_t function = fn::replace, invert = 0;
    if (paint) {
        function = mix_function_select[paint->fg_mix & 0x1F];
        invert = mix_invert_source[paint->fg_mix & 0x1F];
    }
    if (!set_copy(c, function, invert)) return;
    copy_colours();
}

// The foreground mix's hardware function for both colours, without inversion; the
// background mix and the comparison play no part in 16 colours.
void bk_copy_plane(const ScreenCopy& c, uint16_t colour_bit, uint16_t fg_colour, uint16_t bg_colour,
                   const Paint* paint) {
    if (!set_copy(c, paint ? mix_function_select[paint->fg_mix & 0x1F] : fn::replace, 0)) return;
    copy_bit(uint8_t(fg_colour & 0x0F), uint8_t(bg_colour & 0x0F), uint8_t(colour_bit));
}
}

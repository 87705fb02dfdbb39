// Image transfers of the 256-colour back end, and the video-memory image buffers.
//
// Byte images move row by row between the caller's buffer and the screen through
// move_rows (video_rows.S): string moves for the rows inside one segment on both sides,
// byte by byte across a segment's end.  The mixed writes, the writes under a partial
// plane mask and the one-bit writes take each row into row_source first and change the
// screen through the fills' runs (frame.h), which read every word before they write it.
// A one-bit row becomes its pixels' colours when both colours are simply stored, and
// otherwise one byte per pixel (0 or 1) that picks between the background's and the
// foreground's tables of results.
//
// A byte image read into, or written from, a buffer in the video window saves the
// rectangle into video memory past the visible screen, or restores it from there.  The
// four slots lie one after the other from the first byte past the screen; slot k
// begins where the save into slot k - 1 ended.  Nothing is saved into, or restored
// from, the saved font area at save_bank:E000h or beyond.
#include "packed256/images.h"

#include "draw/area_buffer.h"
#include "gateway/backend.h"
#include "interface/globals.h"
#include "packed256/frame.h"
#include "packed256/video_rows.h"

ImageArgs image_args;

// The one-bit rows through bit_bytes (video_rows.S): the eight pixel bytes of each
// byte of bits, made for one pair of colours in the area buffer's second 2 KB while no
// area holds figures there.
struct BitRowsJob {
    FarPtr source;
    uint16_t gap;
    uint16_t dest, dest_gap;
    uint16_t rows, bytes, tail;
    uint16_t window;
    uint8_t odd;
};
JOB_FIELD(BitRowsJob, source.offset, BIT_ROWS_SOURCE);
JOB_FIELD(BitRowsJob, source.segment, BIT_ROWS_SEGMENT);
JOB_FIELD(BitRowsJob, gap, BIT_ROWS_GAP);
JOB_FIELD(BitRowsJob, dest, BIT_ROWS_DEST);
JOB_FIELD(BitRowsJob, dest_gap, BIT_ROWS_DEST_GAP);
JOB_FIELD(BitRowsJob, rows, BIT_ROWS_ROWS);
JOB_FIELD(BitRowsJob, bytes, BIT_ROWS_BYTES);
JOB_FIELD(BitRowsJob, tail, BIT_ROWS_TAIL);
JOB_FIELD(BitRowsJob, window, BIT_ROWS_WINDOW);
JOB_FIELD(BitRowsJob, odd, BIT_ROWS_ODD);
static_assert(sizeof area_vertices >= 4096, "bit_bytes lies in the area buffer's second 2 KB");
extern "C" {
BitRowsJob bit_job;
uint8_t bit_bytes_valid;
void bit_rows();
void make_bit_bytes(uint16_t one_and_zero);
}

namespace {

using namespace packed;

constexpr uint8_t slots = 4;
constexpr uint16_t font_area = 0xE000;   // the saved font area's offset in save_bank

// Where each slot begins (linear video address); entry k + 1 is set when slot k is
// saved.  Bit k of `saved`: slot k holds a rectangle saved since the last open or mode
// change.
uint32_t save_bases[slots];
uint8_t saved;

// The rectangle of the operation in progress: its first pixel's byte in the buffer,
// the bytes from one image row to the next, and the screen's first pixel.
struct ImageRect {
    FarPtr data;
    uint16_t stride;
    uint32_t screen;
};
ImageRect im;
const ImageArgs& a = image_args;

// The rectangle's first byte: the image row's, and in it byte `column_byte`; false
// when there is nothing to do.
bool start(uint16_t stride, uint16_t column_byte) {
    if (!drawing_enabled || !a.width || !a.rows) return false;
    im = ImageRect{image_byte(a.data, uint32_t(a.row) * stride + column_byte), stride, linear_address(a.x, a.y)};
    return true;
}
// The same for a one-bit image.
bool start_bits() { return start(uint16_t((uint32_t(a.image_width) + 7) / 8), uint16_t(a.column >> 3)); }

// A far pointer to the same byte with an offset below 16, so that the bytes of a row
// after it never pass the end of its segment.
FarPtr normalised(FarPtr p) { return FarPtr{uint16_t(p.offset & 15), uint16_t(p.segment + (p.offset >> 4))}; }

// The rectangle's rows between the buffer and the screen, directly.
void move_image_rows(bool to_screen) {
    row_move.width = a.width;
    row_move.rows = a.rows;
    set_memory_side(to_screen ? row_move.from : row_move.to, im.data, im.stride);
    set_video_side(to_screen ? row_move.to : row_move.from, im.screen, pitch(), BD_SELECT_BANK);
    move_rows();
}

// The buffer's byte rows onto the screen through `choice`.
void write_runs(const RunChoice& choice) {
    if (!choice.loop) return;
    row_move.width = a.width;
    set_memory_side(row_move.from, im.data, im.stride);
    for (uint16_t i = 0; i < a.rows; ++i) {
        fetch_row(a.width);
        fill_run(choice, im.screen + uint32_t(i) * pitch(), a.width, 1, pitch());
    }
}

// bit_bytes for the pair when it holds another, made while no area holds figures in the
// area buffer and only for a chunk of 64 bytes or more (it takes about 1,900
// instructions, what 20 rows of 32 pixels save).  False when it cannot be used.
uint16_t bit_bytes_pair;
bool bit_bytes_for(uint16_t one_and_zero, uint32_t bytes) {
    if (bit_bytes_valid && bit_bytes_pair == one_and_zero) return true;
    if ((draw_flags & draw_flag::area_open) || area_keep || bytes < 64) return false;
    make_bit_bytes(one_and_zero);
    bit_bytes_pair = one_and_zero;
    bit_bytes_valid = 1;
    return true;
}

// The one-bit rows, each pixel under a 1 bit through the foreground's choice and each
// under a 0 bit through the background's.  When both store their colours as they are
// (overpaint, no comparison, the full plane mask) each row becomes the colours of its
// pixels, stored directly: through bit_bytes a bank at a time when the rows begin on a
// byte of bits and bit_bytes can hold the pair, else through row_source; otherwise each
// pixel's bit (0 or 1) picks between the tables of the background's and the
// foreground's results.
void write_bits(const RunChoice& fg, const RunChoice& bg, uint8_t bg_colour) {
    if (!fg.loop && !bg.loop) return;
    const bool opaque = copies(fg) && copies(bg);
    const RunChoice run =
        opaque ? fg : pattern_through_tables(fg, bg, uint8_t(a.fg_colour), bg_colour, 0xFFFFFFFFu, row_source);
    const uint16_t one_and_zero = opaque ? uint16_t(a.fg_colour << 8 | bg_colour) : 0x0100;
    const uint16_t source_bytes = uint16_t((a.width + 7) >> 3);
    const bool direct = opaque && !(a.column & 7) && bit_bytes_for(one_and_zero, uint32_t(a.rows) * source_bytes);
    if (direct) {
        bit_job.gap = uint16_t(im.stride - source_bytes);
        bit_job.dest_gap = uint16_t(pitch() - a.width);
        bit_job.bytes = uint16_t(a.width >> 3);
        bit_job.tail = uint16_t(a.width & 7);
        bit_job.window = display_vars.window_segment;
        bit_job.odd = uint8_t(im.screen & 1);
    }
    FarPtr row = im.data;
    for (uint16_t i = 0; i < a.rows;) {
        const FarPtr p = normalised(row);
        const uint32_t at = im.screen + uint32_t(i) * pitch();
        const uint16_t offset = uint16_t(at);
        uint16_t rows = 1;
        if (direct && uint32_t(offset) + a.width <= 0x10000) {
            // The rows from here that lie in this bank and read nothing past the segment.
            const uint16_t in_bank = uint16_t((0x10000u - offset - a.width) / pitch() + 1);
            const uint16_t in_segment = uint16_t((0x10000u - p.offset - source_bytes) / im.stride + 1);
            rows = uint16_t(a.rows - i);
            if (rows > in_bank) rows = in_bank;
            if (rows > in_segment) rows = in_segment;
            select_bank(uint8_t(at >> 16));
            bit_job.source = p;
            bit_job.dest = offset;
            bit_job.rows = rows;
            bit_rows();
        } else {
            spread_bits(p.offset, p.segment, uint32_t(a.column & 7) << 16 | a.width, one_and_zero);
            if (opaque && uint32_t(offset) + a.width <= 0x10000) {
                // Stored as they are, in one bank: an odd first byte, aligned words, a last byte.
                select_bank(uint8_t(at >> 16));
                uint16_t di = offset, si = uint16_t(uintptr_t(row_source)), n = a.width;
                asm volatile("pushw %%es\n\tmovw %w3, %%es\n\ttestw $1, %%di\n\tjz 1f\n\tmovsb\n\tdecw %%cx\n"
                             "1:\tshrw $1, %%cx\n\trep movsw\n\tjnc 2f\n\tmovsb\n2:\tpopw %%es"
                             : "+D"(di), "+S"(si), "+c"(n) : "r"(display_vars.window_segment) : "memory", "cc");
            } else {
                run_job.source = uint16_t(uintptr_t(row_source));
                fill_run(run, at, a.width, 1, pitch());
            }
        }
        i = uint16_t(i + rows);
        if (i < a.rows) row = image_byte(row, uint32_t(rows) * im.stride);
    }
}

// ---- The video-memory image buffers ----

uint32_t font_area_start() { return uint32_t(display_vars.save_bank) << 16 | font_area; }

// The slot of the operation in progress and where in video memory its buffer's first
// pixel lies.
uint8_t slot;
uint32_t place;

// The slot that the Read Map Select names (the rest of the VGA state of the open put
// back first), and the place: the slot's start plus the offset of the first pixel in
// the buffer.  False when the slot's start is not known or the rectangle would reach
// the font area.
bool buffer_place() {
    slot = uint8_t(vga_restore_planar() & (slots - 1));
    if (slot && !(saved & (1 << (slot - 1)))) return false;
    place = save_bases[slot] + im.data.offset;
    return place + uint32_t(a.rows - 1) * im.stride + a.width <= font_area_start();
}

// Every bit of each pixel into the slot, whatever the plane mask; the slot's end
// becomes the next slot's start, and the slots after it are no longer held.
void save_rect() {
    if (!buffer_place()) return;
    const uint8_t mask = plane_mask;
    plane_mask = 0xFF;
    vga::gc_write(vga::gc::bit_mask, 0xFF);
    copy_video_rows(im.screen, pitch(), place, im.stride, a.width, a.rows);
    plane_mask = mask;
    vga::gc_write(vga::gc::bit_mask, mask);
    saved = uint8_t((saved & ((1 << slot) - 1)) | 1 << slot);
    if (slot + 1 < slots) save_bases[slot + 1] = place + uint32_t(a.rows) * im.stride;
}

// The slot back onto the screen, under the plane mask; nothing for a slot not saved.
void restore_rect() {
    if (buffer_place() && saved & (1 << slot)) copy_video_rows(place, im.stride, im.screen, pitch(), a.width, a.rows);
}

}  // namespace

namespace packed {

void forget_image_buffers() {
    save_bases[0] = screen_bytes();
    saved = 0;
}

}  // namespace packed

namespace {

// The operation in progress from its arguments.
void take(const ImageTransfer& transfer, uint8_t fg_colour, uint8_t bg_colour, const Paint* paint) {
    static_cast<ImageTransfer&>(image_args) = transfer;
    image_args.fg_colour = fg_colour;
    image_args.bg_colour = bg_colour;
    image_args.paint = paint ? *paint : plain_paint;
}

// The choice of the paint's foreground or background mix under its comparison.
RunChoice choice_of(uint8_t mix) { return choose_run(mix, a.paint.cmp_colour, a.paint.cmp_function, false); }

}  // namespace

extern "C" {

// The foreground mix and the comparison on every pixel; the background mix plays no
// part.  Only the plain write restores from the save area.
void bk_image_write(const ImageTransfer& transfer, const Paint* paint) {
    take(transfer, 0, 0, paint);
    if (!start(a.image_width, a.column)) return;
    if (!paint) {
        if (in_video_window(im.data)) return restore_rect();
        if (plane_mask == 0xFF) return move_image_rows(true);
    }
    write_runs(choice_of(a.paint.fg_mix));
}

void bk_image_write_mono(const ImageTransfer& transfer, uint16_t fg_colour, uint16_t bg_colour, const Paint* paint) {
    take(transfer, uint8_t(fg_colour), paint ? uint8_t(bg_colour) : 0, paint);
    if (!start_bits()) return;
    // The same mix for both colours (overpaint, say) makes the same choice.
    const RunChoice fg = choice_of(a.paint.fg_mix);
    write_bits(fg, !paint ? RunChoice{nullptr, nullptr} : a.paint.bg_mix == a.paint.fg_mix ? fg : choice_of(a.paint.bg_mix),
               uint8_t(a.bg_colour));
}

void bk_image_read(const ImageTransfer& transfer) {
    take(transfer, 0, 0, nullptr);
    if (!start(a.image_width, a.column)) return;
    if (in_video_window(im.data)) return save_rect();
    move_image_rows(false);
}

// Bit `colour_bit` (mod 8) of each pixel into bits column ... column + width - 1 of the
// image rows; the other bits keep their values.
void bk_image_read_plane(const ImageTransfer& transfer, uint16_t colour_bit) {
    take(transfer, uint8_t(colour_bit), 0, nullptr);
    if (!start_bits()) return;
    row_move.width = a.width;
    set_video_side(row_move.from, im.screen, pitch(), BD_SELECT_BANK);
    for (uint16_t i = 0; i < a.rows; ++i, im.data = image_byte(im.data, im.stride)) {
        fetch_row(a.width);
        const FarPtr p = normalised(im.data);
        gather_bits(p.offset, p.segment, uint32_t(a.fg_colour & 7) << 24 | uint32_t(a.column & 7) << 16 | a.width);
    }
}
}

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

#include "gateway/backend.h"
#include "packed256/frame.h"
#include "packed256/video_rows.h"

ImageArgs image_args;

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

// The one-bit rows, each pixel under a 1 bit through the foreground's choice and each
// under a 0 bit through the background's.  When both store their colours as they are
// (overpaint, no comparison, the full plane mask) each row becomes the colours of its
// pixels, stored directly; otherwise each pixel's bit (0 or 1) picks between the tables
// of the background's and the foreground's results.
void write_bits(const RunChoice& fg, const RunChoice& bg, uint8_t bg_colour) {
    if (!fg.loop && !bg.loop) return;
    const bool opaque = copies(fg) && copies(bg);
    const RunChoice run =
        opaque ? fg : pattern_through_tables(fg, bg, uint8_t(a.fg_colour), bg_colour, 0xFFFFFFFFu, row_source);
    const uint16_t one_and_zero = opaque ? uint16_t(a.fg_colour << 8 | bg_colour) : 0x0100;
    FarPtr row = im.data;
    for (uint16_t i = 0; i < a.rows; ++i, row = image_byte(row, im.stride)) {
        const FarPtr p = normalised(row);
        spread_bits(p.offset, p.segment, uint32_t(a.column & 7) << 16 | a.width, one_and_zero);
        const uint32_t at = im.screen + uint32_t(i) * pitch();
        if (opaque && uint32_t(uint16_t(at)) + a.width <= 0x10000) {
            // Stored as they are, in one bank: an odd first byte, aligned words, a last byte.
            select_bank(uint8_t(at >> 16));
            uint16_t di = uint16_t(at), si = uint16_t(uintptr_t(row_source)), n = a.width;
            asm volatile("pushw %%es\n\tmovw %w3, %%es\n\ttestw $1, %%di\n\tjz 1f\n\tmovsb\n\tdecw %%cx\n"
                         "1:\tshrw $1, %%cx\n\trep movsw\n\tjnc 2f\n\tmovsb\n2:\tpopw %%es"
                         : "+D"(di), "+S"(si), "+c"(n) : "r"(display_vars.window_segment) : "memory", "cc");
            continue;
        }
        run_job.source = uint16_t(uintptr_t(row_source));
        fill_run(run, at, a.width, 1, pitch());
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
    write_bits(choice_of(a.paint.fg_mix), paint ? choice_of(a.paint.bg_mix) : RunChoice{nullptr, nullptr},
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

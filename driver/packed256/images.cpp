// Image transfers of the 256-colour back end, and the video-memory image buffers.
//
// Byte images move row by row between the caller's buffer and the screen through
// move_rows (video_rows.S): string moves for the rows inside one segment on both sides,
// byte by byte across a segment's end.  The mixed writes, the writes under a partial
// plane mask and the one-bit writes take each row into row_source first and change the
// screen through the fills' runs (frame.h), which read every word before they write it;
// a one-bit row becomes one byte per pixel (0 or 1) that picks between the background's
// and the foreground's tables of results.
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
    uint16_t width, rows;
    uint32_t screen;
};
ImageRect im;

// The rectangle's first byte at image row `row`, column byte `column`; false when
// there is nothing to do.
bool set_rect(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column, uint16_t row,
              uint16_t stride) {
    if (!drawing_enabled || !width || !rows) return false;
    im = ImageRect{image_byte(data, uint32_t(row) * stride + column), stride, width, rows, linear_address(x, y)};
    return true;
}
uint16_t bit_row_bytes(uint16_t image_width) { return uint16_t((uint32_t(image_width) + 7) / 8); }

// The rectangle's rows between the buffer and the screen, directly.
void move_image_rows(bool to_screen) {
    const RowSide buffer = memory_side(im.data.offset, im.data.segment, im.stride, im.width);
    const RowSide screen = video_side(im.screen, pitch(), im.width, BD_SELECT_BANK);
    row_move = RowMove{to_screen ? buffer : screen, to_screen ? screen : buffer, im.width, im.rows};
    move_rows();
}

// Makes the buffer's next row the from side of row_move and moves it into row_source.
void fetch_row() {
    row_move.to = memory_side(uint16_t(uintptr_t(row_source)), far::own_segment(), 0, 0);
    row_move.width = im.width;
    row_move.rows = 1;
    move_rows();
}

// The buffer's byte rows onto the screen through `choice`.
void write_runs(const RunChoice& choice) {
    if (!choice.loop) return;
    row_move.from = memory_side(im.data.offset, im.data.segment, im.stride, im.width);
    for (uint16_t i = 0; i < im.rows; ++i) {
        fetch_row();
        run_job.source = uint16_t(uintptr_t(row_source));
        fill_run(choice, im.screen + uint32_t(i) * pitch(), im.width, 1, pitch());
    }
}

// The one-bit rows from bit `first_bit` of the first byte on, each pixel under a 1 bit
// through the foreground's choice and each under a 0 bit through the background's.
void write_bits(const RunChoice& fg, const RunChoice& bg, uint8_t fg_colour, uint8_t bg_colour, uint8_t first_bit) {
    if (!fg.loop && !bg.loop) return;
    const RunChoice tables = pattern_through_tables(fg, bg, fg_colour, bg_colour, 0xFFFFFFFFu, row_source);
    FarPtr row = im.data;
    for (uint16_t i = 0; i < im.rows; ++i, row = image_byte(row, im.stride)) {
        // From an offset below 16, so that the row's bytes never pass a segment's end.
        spread_bits(row.offset & 15, uint16_t(row.segment + (row.offset >> 4)), uint32_t(first_bit) << 16 | im.width);
        run_job.source = uint16_t(uintptr_t(row_source));
        fill_run(tables, im.screen + uint32_t(i) * pitch(), im.width, 1, pitch());
    }
}

// ---- The video-memory image buffers ----

uint32_t font_area_start() { return uint32_t(display_vars.save_bank) << 16 | font_area; }

// The slot that the Read Map Select names (the rest of the VGA state of the open put
// back first), and where in video memory the buffer's first pixel lies: the slot's
// start plus the offset of that pixel in the buffer.  False when the slot's start is
// not known or the rectangle would reach the font area.
bool buffer_place(uint8_t* slot, uint32_t* place) {
    const uint8_t k = uint8_t(vga_restore_planar() & (slots - 1));
    *slot = k;
    if (k && !(saved & (1 << (k - 1)))) return false;
    *place = save_bases[k] + im.data.offset;
    return *place + uint32_t(im.rows - 1) * im.stride + im.width <= font_area_start();
}

// Every bit of each pixel into the slot, whatever the plane mask; the slot's end
// becomes the next slot's start, and the slots after it are no longer held.
void save_rect() {
    uint8_t k;
    uint32_t place;
    if (!buffer_place(&k, &place)) return;
    const uint8_t mask = plane_mask;
    plane_mask = 0xFF;
    vga::gc_write(vga::gc::bit_mask, 0xFF);
    copy_video_rows(im.screen, pitch(), place, im.stride, im.width, im.rows);
    plane_mask = mask;
    vga::gc_write(vga::gc::bit_mask, mask);
    saved = uint8_t((saved & ((1 << k) - 1)) | 1 << k);
    if (k + 1 < slots) save_bases[k + 1] = place + uint32_t(im.rows) * im.stride;
}

// The slot back onto the screen, under the plane mask; nothing for a slot not saved.
void restore_rect() {
    uint8_t k;
    uint32_t place;
    if (!buffer_place(&k, &place) || !(saved & (1 << k))) return;
    copy_video_rows(place, im.stride, im.screen, pitch(), im.width, im.rows);
}

}  // namespace

namespace packed {

void forget_image_buffers() {
    save_bases[0] = screen_bytes();
    saved = 0;
}

}  // namespace packed

extern "C" {

void bk_image_write(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column, uint16_t row,
                    uint16_t image_width, uint16_t) {
    if (!set_rect(data, x, y, width, rows, column, row, image_width)) return;
    if (in_video_window(im.data)) return restore_rect();
    if (plane_mask == 0xFF) return move_image_rows(true);
    write_runs(choose_run(2, 0, 4, false));
}

// The foreground mix and the comparison on every pixel; the colours and the background
// mix play no part.
void bk_image_write_mixed(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column,
                          uint16_t row, uint16_t image_width, uint16_t, uint16_t, uint16_t, uint16_t fg_mix, uint16_t,
                          uint16_t cmp_colour, uint16_t cmp_function) {
    if (!set_rect(data, x, y, width, rows, column, row, image_width)) return;
    write_runs(choose_run(uint8_t(fg_mix), uint8_t(cmp_colour), uint8_t(cmp_function), false));
}

void bk_image_write_mono(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column,
                         uint16_t row, uint16_t image_width, uint16_t, uint16_t fg_colour) {
    if (!set_rect(data, x, y, width, rows, column >> 3, row, bit_row_bytes(image_width))) return;
    write_bits(choose_run(2, 0, 4, true), RunChoice{nullptr, nullptr}, uint8_t(fg_colour), 0, uint8_t(column & 7));
}

void bk_image_write_mono_mixed(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column,
                               uint16_t row, uint16_t image_width, uint16_t, uint16_t fg_colour, uint16_t bg_colour,
                               uint16_t fg_mix, uint16_t bg_mix, uint16_t cmp_colour, uint16_t cmp_function) {
    if (!set_rect(data, x, y, width, rows, column >> 3, row, bit_row_bytes(image_width))) return;
    const RunChoice fg = choose_run(uint8_t(fg_mix), uint8_t(cmp_colour), uint8_t(cmp_function), true);
    const RunChoice bg = choose_run(uint8_t(bg_mix), uint8_t(cmp_colour), uint8_t(cmp_function), true);
    write_bits(fg, bg, uint8_t(fg_colour), uint8_t(bg_colour), uint8_t(column & 7));
}

void bk_image_read(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column, uint16_t row,
                   uint16_t image_width, uint16_t) {
    if (!set_rect(data, x, y, width, rows, column, row, image_width)) return;
    if (in_video_window(im.data)) return save_rect();
    move_image_rows(false);
}

// Bit `colour_bit` (mod 8) of each pixel into bits column ... column + width - 1 of the
// image rows; the other bits keep their values.
void bk_image_read_plane(FarPtr data, int16_t x, int16_t y, uint16_t width, uint16_t rows, uint16_t column,
                         uint16_t row, uint16_t image_width, uint16_t, uint16_t colour_bit) {
    if (!set_rect(data, x, y, width, rows, 0, row, bit_row_bytes(image_width))) return;
    const uint8_t shift = uint8_t(colour_bit & 7);
    row_move.from = video_side(im.screen, pitch(), width, BD_SELECT_BANK);
    for (uint16_t i = 0; i < rows; ++i, im.data = image_byte(im.data, im.stride)) {
        fetch_row();
        // One buffer byte at a time: the pixels of bits `first` to 7 of it merged in.
        uint32_t bit = column;
        for (uint16_t c = 0; c < width;) {
            const FarPtr p = image_byte(im.data, bit >> 3);
            uint8_t value = far::read8(p);
            for (uint8_t m = uint8_t(0x80 >> (bit & 7)); m && c < width; m = uint8_t(m >> 1), ++c, ++bit)
                value = uint8_t(row_source[c] >> shift & 1 ? value | m : value & ~m);
            far::write8(p, value);
        }
    }
}
}

// Image transfers: HBBW, HCBBW and HBBR describe a transfer, HBBCHN moves the whole
// rows each chunk of image data holds and remembers how far the transfer has come.
#include <cstddef>
#include <cstdint>

#include "interface/far_copy.h"
#include "interface/globals.h"
#include "interface/modes.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

constexpr uint16_t byte_format = 8;

// `words` words of the caller's block from byte `offset` on into `dest`.
void block_words(void* dest, uint16_t offset, uint16_t words) {
    uint16_t si = uint16_t(param_block.offset + offset), di = uint16_t(uintptr_t(dest)), cx = words;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsw\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(param_block.segment)
                 : "memory");
}

// The block's short-form fields (`short_size` bytes, the length word included) into
// `dest`, whatever the length word says, and its long-form fields (the `size` bytes
// after them) into `rest` when the length selects the long form (longer than the
// short-form fields); else those are 0.
void copy_block(void* dest, uint16_t short_size, void* rest, uint16_t size) {
    block_words(dest, 0, uint16_t(short_size / 2));
    if (block::length() > short_size - 2) {
        block_words(rest, short_size, uint16_t(size / 2));
    } else {
        uint16_t* words = static_cast<uint16_t*>(rest);
        for (uint16_t i = 0; i < size / 2; ++i) words[i] = 0;
    }
}

// A write transfer begins; formats other than 0 and 8 have no rows to go.
void start_write() {
    image_direction = 1;
    if (image_write_block.format != 0 && image_write_block.format != byte_format) {
        image_write_block.image_height = 0;
        image_write_block.transfer_height = 0;
    }
}

void set_current_position(uint16_t x, uint16_t y) {
    ts::write16<TS(cur_x)>(x);
    ts::write16<TS(cur_y)>(y);
}

// Clears the width x rows rectangle at column `column`, row `row` of an image in the
// caller's memory (one-bit rows when `one_bit`): the pixels a read finds off the screen.
void clear_image_rect(FarPtr data, uint32_t row_bytes, bool one_bit, uint16_t column, uint16_t row, uint16_t width,
                      uint16_t rows) {
    for (uint16_t r = 0; r < rows; ++r) {
        const uint32_t start = uint32_t(row + r) * row_bytes;
        for (uint32_t i = column, end = uint32_t(column) + width; i < end;) {
            if (!one_bit) {
                far::write8(image_byte(data, start + i++), 0);
            } else if (!(i & 7) && end - i >= 8) {
                far::write8(image_byte(data, start + (i >> 3)), 0);
                i += 8;
            } else {
                const FarPtr p = image_byte(data, start + (i >> 3));
                far::write8(p, uint8_t(far::read8(p) & ~(0x80 >> (i & 7))));
                ++i;
            }
        }
    }
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

void HBBW() {
    if (!ts::present()) return;
    ImageWriteBlock& w = image_write_block;
    copy_block(&w, offsetof(ImageWriteBlock, source_x), &w.source_x, 8);
    start_write();
    set_current_position(w.x, w.y);
}

// The block as an HBBW block at the current position, four bytes longer.
void HCBBW() {
    if (!ts::present()) return;
    ImageWriteBlock& w = image_write_block;
    copy_block(&w, 8, &w.source_x, 8);
    w.length = uint16_t(w.length + 4);
    w.x = ts::read16<TS(cur_x)>();
    w.y = ts::read16<TS(cur_y)>();
    start_write();
}

void HBBR() {
    if (!ts::present()) return;
    ImageReadBlock& r = image_read_block;
    copy_block(&r, offsetof(ImageReadBlock, dest_x), &r.dest_x, 8);
    image_direction = 0;
    set_current_position(r.x, r.y);
}

namespace {

// The chunk in progress: what HBBCHN works out and hands to the back end.
struct Chunk : ImageTransfer {
    uint32_t row_bytes;
    bool one_bit;
};
Chunk c;

// The rows the chunk holds whole: size / bytes per row (a one-bit row is ceil(width /
// 8) bytes), so that nothing is read or written past the chunk.  In the long form the
// rows before the source row are skipped, across chunks when the first holds fewer;
// the transfer width is limited to the image's rows.  False when nothing moves.
bool take_rows(uint16_t* b, uint16_t at, bool long_form) {
    c.image_width = b[2];
    if (c.image_width == 0) return false;
    c.one_bit = b[1] == 0;
    c.row_bytes = c.one_bit ? (uint32_t(c.image_width) + 7) / 8 : c.image_width;
    c.data = far::read_ptr(param_block.segment, uint16_t(param_block.offset + 2));
    uint16_t held = uint16_t(block::read16(6) / c.row_bytes);
    uint16_t& to_go = b[long_form ? at + 5 : 3];
    c.column = c.row = 0;
    c.width = c.image_width;
    if (long_form) {
        uint16_t& skip = b[at + 3];
        if (held <= skip) {
            skip = uint16_t(skip - held);
            return false;
        }
        held = uint16_t(held - skip);
        c.row = skip;
        skip = 0;
        c.column = b[at + 2];
        const uint16_t left = c.column >= c.image_width ? 0 : uint16_t(c.image_width - c.column);
        c.width = b[at + 4] < left ? b[at + 4] : left;
    }
    c.rows = held < to_go ? held : to_go;
    to_go = uint16_t(to_go - c.rows);
    c.image_height = long_form ? b[3] : c.rows;
    c.x = int16_t(b[at]);
    c.y = int16_t(b[at + 1]);
    b[at + 1] = uint16_t(c.y + c.rows);
    return c.rows && c.width;
}

// The rectangle cut to the screen, its image column and row moved along; false when
// nothing of it is on the screen.  A read into memory clears what lies off it first.
bool cut_to_screen(bool clear) {
    const ModeRecord& mode = mode_in_force();
    // Most rectangles lie on the screen whole (coordinates of 16 bits, sums of 17).
    if (c.x >= 0 && c.y >= 0 && uint16_t(c.x) + uint32_t(c.width) <= mode.width &&
        uint16_t(c.y) + uint32_t(c.rows) <= mode.height)
        return true;
    const int32_t x1 = max32(c.x, 0), y1 = max32(c.y, 0);
    const int32_t x2 = min32(int32_t(c.x) + c.width - 1, mode.width - 1);
    const int32_t y2 = min32(int32_t(c.y) + c.rows - 1, mode.height - 1);
    if (clear && (x1 != c.x || y1 != c.y || x2 - x1 + 1 != c.width || y2 - y1 + 1 != c.rows))
        clear_image_rect(c.data, c.row_bytes, c.one_bit, c.column, c.row, c.width, c.rows);
    if (x1 > x2 || y1 > y2) return false;
    c.column = uint16_t(c.column + (x1 - c.x));
    c.row = uint16_t(c.row + (y1 - c.y));
    c.x = int16_t(x1);
    c.y = int16_t(y1);
    c.width = uint16_t(x2 - x1 + 1);
    c.rows = uint16_t(y2 - y1 + 1);
    return true;
}

}  // namespace

// The rows the chunk holds go to the back end, cut to the screen; only the byte-image
// read and the overpaint byte-image write know the save area, the others move nothing
// from or to a buffer in the video window.
void HBBCHN() {
    if (!ts::present()) return;
    const bool writing = image_direction;
    // The two blocks share their layout but for the colour bit of HBBR at word 4.
    uint16_t* const b = writing ? &image_write_block.length : &image_read_block.length;
    if (!take_rows(b, writing ? 4 : 5, b[0] > (writing ? 10 : 12))) return;
    load_attributes();
    const DrawAttributes& a = attributes;
    const bool overpaint = !(draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison));
    const bool knows_save_area = writing ? b[1] == byte_format && overpaint : !c.one_bit;
    const bool video =
        in_video_window(image_byte(c.data, c.row * c.row_bytes + (c.one_bit ? c.column >> 3 : c.column)));
    if (video && !knows_save_area) return;   // the back ends never see such a buffer in the other operations
    if (!cut_to_screen(!writing && !video)) return;
    if (!writing) {
        if (c.one_bit) bk_image_read_plane(c, uint8_t(b[4]));
        else bk_image_read(c);
    } else if (!c.one_bit) {
        bk_image_write(c, knows_save_area ? nullptr : &a.paint);
    } else {
        const bool plain = overpaint && !(draw_flags & draw_flag::bg_mix_not_leave);
        bk_image_write_mono(c, a.fg_colour, a.bg_colour, plain ? nullptr : &a.paint);
    }
}

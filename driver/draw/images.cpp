// Image transfers: HBBW, HCBBW and HBBR describe a transfer, HBBCHN moves the whole
// rows each chunk of image data holds and remembers how far the transfer has come.
#include <cstdint>

#include "core/far_copy.h"
#include "core/globals.h"
#include "core/modes.h"
#include "core/task_state.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

constexpr uint16_t byte_format = 8;

// The block's first min(2 + length, size) bytes into `dest`, the rest zero: nothing is
// read past the length, and fields the length leaves out count as 0.
void copy_block(void* dest, uint16_t size) {
    __builtin_memset(dest, 0, size);
    const uint32_t given = uint32_t(block::length()) + 2;
    far_copy(far::own(dest), param_block, uint16_t(given < size ? given : size));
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
    copy_block(&image_write_block, sizeof image_write_block);
    start_write();
    set_current_position(image_write_block.x, image_write_block.y);
}

// The block as an HBBW block at the current position, four bytes longer.
void HCBBW() {
    if (!ts::present()) return;
    static uint16_t fields[8];
    copy_block(fields, sizeof fields);
    image_write_block.length = uint16_t(fields[0] + 4);
    image_write_block.format = fields[1];
    image_write_block.image_width = fields[2];
    image_write_block.image_height = fields[3];
    image_write_block.x = ts::read16<TS(cur_x)>();
    image_write_block.y = ts::read16<TS(cur_y)>();
    image_write_block.source_x = fields[4];
    image_write_block.source_y = fields[5];
    image_write_block.transfer_width = fields[6];
    image_write_block.transfer_height = fields[7];
    start_write();
}

void HBBR() {
    if (!ts::present()) return;
    copy_block(&image_read_block, sizeof image_read_block);
    image_direction = 0;
    set_current_position(image_read_block.x, image_read_block.y);
}

// The rows the chunk holds whole: size / bytes per row (a one-bit row is ceil(width /
// 8) bytes), so that nothing is read or written past the chunk.  In the long form the
// rows before the source row are skipped, across chunks when the first holds fewer;
// the transfer width is limited to the image's rows.  The rectangle is then cut to the
// screen: a read clears the part of its buffer rectangle that lies off the screen.
void HBBCHN() {
    if (!ts::present()) return;
    const bool writing = image_direction;
    // The two blocks share their layout but for the colour bit of HBBR at word 4.
    uint16_t* const b = writing ? &image_write_block.length : &image_read_block.length;
    const uint16_t at = writing ? 4 : 5;   // x, y, column, row, transfer width, transfer height
    const uint16_t format = b[1], image_width = b[2];
    if (image_width == 0) return;
    const bool one_bit = format == 0;
    const uint32_t row_bytes = one_bit ? (uint32_t(image_width) + 7) / 8 : image_width;
    const FarPtr chunk = far::read_ptr(param_block.segment, uint16_t(param_block.offset + 2));
    uint16_t held = uint16_t(block::read16(6) / row_bytes);
    uint16_t rows, width, column = 0, row = 0, image_height;
    if (b[0] > (writing ? 10 : 12)) {
        uint16_t& skip = b[at + 3];
        if (held <= skip) {
            skip = uint16_t(skip - held);
            return;
        }
        held = uint16_t(held - skip);
        rows = held < b[at + 5] ? held : b[at + 5];
        b[at + 5] = uint16_t(b[at + 5] - rows);
        row = skip;
        skip = 0;
        column = b[at + 2];
        width = column >= image_width ? 0 : min32(b[at + 4], image_width - column);
        image_height = b[3];
    } else {
        rows = held < b[3] ? held : b[3];
        b[3] = uint16_t(b[3] - rows);
        width = image_width;
        image_height = rows;
    }
    const int16_t x = int16_t(b[at]), y = int16_t(b[at + 1]);
    b[at + 1] = uint16_t(y + rows);
    if (!rows || !width) return;

    load_attributes();
    const DrawAttributes& a = attributes;
    const bool video = in_video_window(image_byte(chunk, row * row_bytes + (one_bit ? column >> 3 : column)));
    // Only the byte-image read and the overpaint byte-image write know the save area.
    const bool knows_save_area = writing ? format == byte_format &&
                                               !(draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison))
                                         : !one_bit;
    if (video && !knows_save_area) return;
    const ModeRecord& mode = mode_in_force();
    const int32_t x1 = max32(x, 0), y1 = max32(y, 0);
    const int32_t x2 = min32(int32_t(x) + width - 1, mode.width - 1), y2 = min32(int32_t(y) + rows - 1, mode.height - 1);
    if (!writing && !video && (x1 != x || y1 != y || x2 - x1 + 1 != width || y2 - y1 + 1 != rows))
        clear_image_rect(chunk, row_bytes, one_bit, column, row, width, rows);
    if (x1 > x2 || y1 > y2) return;
    column = uint16_t(column + (x1 - x));
    row = uint16_t(row + (y1 - y));
    const int16_t sx = int16_t(x1), sy = int16_t(y1);
    const uint16_t w = uint16_t(x2 - x1 + 1), h = uint16_t(y2 - y1 + 1);
    if (!writing) {
        if (one_bit)
            bk_image_read_plane(chunk, sx, sy, w, h, column, row, image_width, image_height, uint8_t(b[4]));
        else
            bk_image_read(chunk, sx, sy, w, h, column, row, image_width, image_height);
    } else if (!one_bit) {
        if (knows_save_area)
            bk_image_write(chunk, sx, sy, w, h, column, row, image_width, image_height);
        else
            bk_image_write_mixed(chunk, sx, sy, w, h, column, row, image_width, image_height, a.fg_colour, a.bg_colour,
                                 a.fg_mix, a.bg_mix, a.cmp_colour, a.cmp_function);
    } else if (!(draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::bg_mix_not_leave | draw_flag::comparison))) {
        bk_image_write_mono(chunk, sx, sy, w, h, column, row, image_width, image_height, a.fg_colour);
    } else {
        bk_image_write_mono_mixed(chunk, sx, sy, w, h, column, row, image_width, image_height, a.fg_colour, a.bg_colour,
                                  a.fg_mix, a.bg_mix, a.cmp_colour, a.cmp_function);
    }
}

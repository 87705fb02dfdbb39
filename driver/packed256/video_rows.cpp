// Rows of bytes between two places of video memory, each with its own bank: directly
// from a read bank to a write bank where the board has them, otherwise through the
// row buffer.
#include "packed256/video_rows.h"

#include "packed256/frame.h"

extern "C" {
packed::RowMove row_move;
}

namespace packed {

RowSide video_side(uint32_t linear, uint16_t stride, uint16_t width, int routine) {
    return RowSide{uint16_t(linear), display_vars.window_segment, uint16_t(stride - width),
                   uint16_t(uintptr_t(&board_routines[routine])), uint8_t(linear >> 16), 0};
}

RowSide memory_side(uint16_t offset, uint16_t segment, uint16_t stride, uint16_t width) {
    return RowSide{offset, segment, uint16_t(stride - width), 0, 0, 0};
}

void copy_video_rows(uint32_t from, uint32_t from_stride, uint32_t to, uint32_t to_stride, uint16_t w,
                     uint16_t h) {
    if (!w || !h) return;
    if (display_vars.board_caps && plane_mask == 0xFF) {
        row_move = RowMove{video_side(from, uint16_t(from_stride), w, BD_SELECT_READ_BANK),
                           video_side(to, uint16_t(to_stride), w, BD_SELECT_WRITE_BANK), w, h};
        move_rows();
        return;
    }
    // Each row into row_source from its own bank, then out to the destination's, as a
    // run of the source mix (direct word stores under the full plane mask).
    const RunChoice out = choose_run(2, 0, 4, false);
    for (; h; --h, from += from_stride, to += to_stride) {
        row_move = RowMove{video_side(from, 0, 0, BD_SELECT_BANK),
                           memory_side(uint16_t(uintptr_t(row_source)), far::own_segment(), 0, 0), w, 1};
        move_rows();
        run_job.source = uint16_t(uintptr_t(row_source));
        fill_run(out, to, w, 1, to_stride);
    }
}

}  // namespace packed

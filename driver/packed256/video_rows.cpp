// Rows of bytes between two places of video memory, each with its own bank: directly
// from a read bank to a write bank where the board has them, otherwise through the
// row buffer.
#include "packed256/video_rows.h"

#include "packed256/frame.h"

extern "C" {
packed::RowMove row_move;
}

namespace packed {

void set_video_side(RowSide& side, uint32_t linear, uint16_t stride, int routine) {
    side = RowSide{uint16_t(linear), display_vars.window_segment, uint16_t(stride - row_move.width),
                   uint16_t(uintptr_t(&board_routines[routine])), uint8_t(linear >> 16), 0};
}

void set_memory_side(RowSide& side, FarPtr at, uint16_t stride) {
    side = RowSide{at.offset, at.segment, uint16_t(stride - row_move.width), 0, 0, 0};
}

void fetch_row(uint16_t width) {
    row_move.width = width;
    row_move.rows = 1;
    set_memory_side(row_move.to, far::own(row_source), width);
    move_rows();
    run_job.source = uint16_t(uintptr_t(row_source));
}

void copy_video_rows(uint32_t from, uint32_t from_stride, uint32_t to, uint32_t to_stride, uint16_t w,
                     uint16_t h) {
    if (!w || !h) return;
    if (display_vars.board_caps && plane_mask == 0xFF) {
        row_move.width = w;
        row_move.rows = h;
        set_video_side(row_move.from, from, uint16_t(from_stride), BD_SELECT_READ_BANK);
        set_video_side(row_move.to, to, uint16_t(to_stride), BD_SELECT_WRITE_BANK);
        move_rows();
        return;
    }
    // Each row into row_source from its own bank, then out to the destination's, as a
    // run of the source mix (direct word stores under the full plane mask).
    const RunChoice out = choose_run(2, 0, 4, false);
    row_move.width = w;
    set_video_side(row_move.from, from, uint16_t(from_stride), BD_SELECT_BANK);
    for (; h; --h, to += to_stride) {
        fetch_row(w);
        fill_run(out, to, w, 1, to_stride);
    }
}

}  // namespace packed

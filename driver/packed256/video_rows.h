// Rows of bytes moved between two places, each either ordinary memory or video memory
// behind the 64 KB window with a bank of its own: the image transfers' rows between the
// caller's buffer and the screen, and copy_video_rows between two places of video
// memory (the video-memory image buffers, the screen copies across banks); and the
// spreading of one-bit rows into bytes.
#pragma once
#include <cstdint>

#include "platform/far.h"
#include "packed256/jobs.h"

namespace packed {

// One side of a move_rows job: where its next row starts and what happens when its
// offset passes the end of a 64 KB segment.  In ordinary memory (`select` null) the
// segment moves on by 1000h, so that the memory is addressed linearly; in video memory
// the bank moves on by one and `select` (an entry of board_routines: select_bank,
// select_read_bank or select_write_bank) selects it.
struct RowSide {
    uint16_t offset;
    uint16_t segment;
    uint16_t gap;               // stride - width: added to the offset after each row
    uint16_t select;            // own-segment address of the board routine's entry, or 0
    uint8_t bank;               // video memory: the bank at the window
    uint8_t unused;
};
struct RowMove {
    RowSide from, to;
    uint16_t width, rows;
};
JOB_FIELD(RowSide, offset, ROW_SIDE_OFFSET);
JOB_FIELD(RowSide, segment, ROW_SIDE_SEGMENT);
JOB_FIELD(RowSide, gap, ROW_SIDE_GAP);
JOB_FIELD(RowSide, select, ROW_SIDE_SELECT);
JOB_FIELD(RowSide, bank, ROW_SIDE_BANK);
JOB_FIELD(RowMove, from, ROW_MOVE_FROM);
JOB_FIELD(RowMove, to, ROW_MOVE_TO);
JOB_FIELD(RowMove, width, ROW_MOVE_WIDTH);
JOB_FIELD(RowMove, rows, ROW_MOVE_ROWS);
extern "C" RowMove row_move;

// Runs row_move: selects the bank of each video side, then moves `rows` rows of
// `width` bytes (both at least 1), the top row first and each row from its first byte.
// A row inside one segment on both sides goes by string moves, two bytes at a time
// from an even address of the video side (the source's when both are video memory);
// a row that crosses the end of a segment goes byte by byte, stepping each side where
// it crosses.  Afterwards each side's offset, segment and bank name its next row.
extern "C" void move_rows();

// The `count` pixels of a one-bit row from bit `first_bit` (0 = the most significant)
// of the byte at segment:offset on into row_source, each as the byte `one` or `zero`
// (the high and low bytes of `one_and_zero`); reads only the bytes that hold them,
// which must not pass the end of the segment.
extern "C" void spread_bits(uint16_t offset, uint16_t segment, uint32_t first_bit_and_count, uint16_t one_and_zero);
// Bit `colour_bit` of each of the first `count` bytes of row_source into the bits of a
// one-bit row from bit `first_bit` of the byte at segment:offset on, the other bits of
// those bytes kept; the bytes must not pass the end of the segment.
extern "C" void gather_bits(uint16_t offset, uint16_t segment, uint32_t colour_bit_first_bit_and_count);
// Moves the next row of row_move.from, `width` bytes, into row_source (row_move.to then
// names row_source), and points run_job.source at it.
void fetch_row(uint16_t width);

// Side `side` of row_move (whose width is set first) at linear address `linear` of
// video memory, selected through board routine `routine` (BD_SELECT_BANK,
// BD_SELECT_READ_BANK or BD_SELECT_WRITE_BANK), rows `stride` bytes apart; and a side
// in ordinary memory at `at`.
void set_video_side(RowSide& side, uint32_t linear, uint16_t stride, int routine);
void set_memory_side(RowSide& side, FarPtr at, uint16_t stride);

// h rows of w bytes (1 to max_row) from linear video address `from` to `to`, each side
// stepping by its own stride and keeping its own bank; rows are copied top row first,
// each from its first byte, so a destination that overlaps its source must lie before
// it.  With a board that selects separate read and write banks (board_caps not zero)
// and the full plane mask, each row goes directly from the read bank to the write
// bank; otherwise it goes through row_source (frame.h), whose contents it replaces,
// and is written out with a read of each destination word first, so that a partial
// plane mask keeps the destination's masked bits.  Leaves the banks recorded as they
// are at the bank register.
void copy_video_rows(uint32_t from, uint32_t from_stride, uint32_t to, uint32_t to_stride, uint16_t w,
                     uint16_t h);

}  // namespace packed

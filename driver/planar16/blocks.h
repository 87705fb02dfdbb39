// What the 16-colour block transfers (screen copies, images, the save area) share:
// the row buffer, the job of the row loops (block_loops.S) and the row helpers.
#pragma once
#include <cstdint>

#include "planar16/frame.h"

// One move of the row loops.
struct BlockJob {
    uint16_t source;    // offset in the window or in the driver's data
    uint16_t dest;
    uint16_t count;     // bytes
    uint16_t segment;   // the window's segment
    uint8_t shift;      // block_shift: bits to take from the next byte
    uint8_t invert;     // block_shift: exclusive-or of each byte
    uint8_t flag;       // latch_rows: backward; block_store: combine through the latches
    uint16_t rows;      // latch_rows: rows, `step` bytes apart
    int16_t step;
};
JOB_FIELD(BlockJob, source, BLOCK_JOB_SOURCE);
JOB_FIELD(BlockJob, dest, BLOCK_JOB_DEST);
JOB_FIELD(BlockJob, count, BLOCK_JOB_COUNT);
JOB_FIELD(BlockJob, segment, BLOCK_JOB_SEGMENT);
JOB_FIELD(BlockJob, shift, BLOCK_JOB_SHIFT);
JOB_FIELD(BlockJob, invert, BLOCK_JOB_INVERT);
JOB_FIELD(BlockJob, flag, BLOCK_JOB_FLAG);
JOB_FIELD(BlockJob, rows, BLOCK_JOB_ROWS);
JOB_FIELD(BlockJob, step, BLOCK_JOB_STEP);

extern "C" {
void latch_rows(const BlockJob*);
void block_fetch(const BlockJob*);
void block_shift(const BlockJob*);
void block_store(const BlockJob*);

// One planar row on its way between banks or between the screen and the driver, with
// a byte to spare for the shift.
extern uint8_t row_buffer[130];
// One row of screen bytes per plane, plane 0 first, 128 bytes apart.
extern uint8_t plane_rows[4 * 128 + 2];

// The plane rows' way to the screen row (plane_stores).
struct PlaneJob {
    uint16_t dest;              // window offset of the row's first screen byte
    uint16_t middle;            // whole bytes between the edges
    uint8_t first, last;        // edge masks, 0 for none
    uint8_t planes;             // planes to write
    uint8_t combine;            // 1: the middle bytes combine through the latches
    uint16_t window;
};
JOB_FIELD(PlaneJob, dest, PLANE_JOB_DEST);
JOB_FIELD(PlaneJob, middle, PLANE_JOB_MIDDLE);
JOB_FIELD(PlaneJob, first, PLANE_JOB_FIRST);
JOB_FIELD(PlaneJob, last, PLANE_JOB_LAST);
JOB_FIELD(PlaneJob, planes, PLANE_JOB_PLANES);
JOB_FIELD(PlaneJob, combine, PLANE_JOB_COMBINE);
JOB_FIELD(PlaneJob, window, PLANE_JOB_WINDOW);
extern PlaneJob plane_job;
// The plane rows to the screen row at plane_job.dest, plane by plane.
void plane_stores();
// `count` bytes of every plane from window offset `source` into the plane rows, then,
// unless `shift` and `invert` are both 0, each plane's first `dest` bytes (at least 1)
// shifted and inverted as block_shift does; the Read Map Select is left at plane 3.
void plane_fetches(const BlockJob*);

// Rectangles in the off-screen save area (images.cpp); a mode change or an open
// empties it.
extern uint8_t save_count;
}

namespace planar {

extern BlockJob block_job;

// Linear byte address of byte `byte` of row y.
inline uint32_t row_linear(int16_t y, int16_t byte) { return uint32_t(int32_t(y) * pitch() + byte); }

// `count` bytes of the plane that the Read Map Select names, from linear address
// `linear`, into `dest` (bank selected here).
void fetch_bytes(uint32_t linear, uint8_t* dest, uint16_t count);
// `count` bytes from `source` to linear address `linear` of the planes the Map Mask
// enables; `combine`: each byte read first, so that the latches hold the screen.
void store_bytes(const uint8_t* source, uint32_t linear, uint16_t count, bool combine);

// `bytes` bytes from `source` to linear address `linear` in the planes the Map Mask
// enables: the first and last byte under their masks after a latch-loading read (one
// byte: `first_mask` alone), the bytes between whole, combined through the latches
// when `combine`.
void store_span(const uint8_t* source, uint32_t linear, uint16_t bytes, uint8_t first_mask, uint8_t last_mask,
                bool combine);
// `count` bytes at `bytes` in the driver's data exclusive-or `value`.
void invert_bytes(uint8_t* bytes, uint16_t count, uint8_t value);

constexpr uint16_t plane_row = 128;
// plane_job for rows of `bytes` screen bytes under these edge masks and the function in
// GC 3; an edge byte covered whole goes with the bytes between.
void set_plane_job(uint16_t bytes, uint8_t first_mask, uint8_t last_mask, uint8_t function);

// Rows crossed from linear address `linear` before the bank ends, stepping `pitch`
// upwards (or downwards when `backward`).
uint16_t rows_in_bank(uint32_t linear, bool backward);

}  // namespace planar

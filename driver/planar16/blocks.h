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
    uint8_t flag;       // block_move: backward; block_store: combine through the latches
};
static_assert(__builtin_offsetof(BlockJob, shift) == 8 && __builtin_offsetof(BlockJob, flag) == 10);

extern "C" {
void block_move(const BlockJob*);
void block_fetch(const BlockJob*);
void block_shift(const BlockJob*);
void block_store(const BlockJob*);

// One planar row on its way between banks or between the screen and the driver, with
// a byte to spare for the shift.
extern uint8_t row_buffer[130];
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

// Rows crossed from linear address `linear` before the bank ends, stepping `pitch`
// upwards (or downwards when `backward`).
uint16_t rows_in_bank(uint32_t linear, bool backward);

}  // namespace planar

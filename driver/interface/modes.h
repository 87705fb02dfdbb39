/* The five AI modes as the application sees them, and the mode in force.  The offsets
   of the mode record's screen size are read by the assembly. */
#pragma once

#define MODE_RECORD_WIDTH  10   /* word: pixels of a row */
#define MODE_RECORD_HEIGHT 12   /* word: rows */
#define MODE_RECORD_SIZE   20

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

struct __attribute__((packed)) ModeRecord {
    uint16_t length;            // 20
    uint8_t mode;
    uint8_t one;
    uint8_t resolution_code;    // 40h: 1024 x 768, 60h: 640 x 480
    uint8_t three;
    uint8_t zero;
    uint8_t cell_width;
    uint8_t cell_height;
    uint8_t bits_per_pixel;
    uint16_t width;
    uint16_t height;
    uint16_t size_code_a;       // 92 at 1024 x 768, 59 at 640 x 480
    uint16_t size_code_b;
    uint8_t end_ff;
    uint8_t end_06;
};
static_assert(offsetof(ModeRecord, width) == MODE_RECORD_WIDTH && offsetof(ModeRecord, height) == MODE_RECORD_HEIGHT &&
              sizeof(ModeRecord) == MODE_RECORD_SIZE);

constexpr int mode_count = 5;

extern "C" {
extern uint16_t current_mode;          // index into mode_table
extern const ModeRecord mode_table[mode_count];
extern const ModeRecord* mode_record;  // &mode_table[current_mode]: no multiply at each use
}

inline const ModeRecord& mode_in_force() { return *mode_record; }
// Makes mode n of the table the mode in force.
inline void set_mode_in_force(uint16_t n) {
    current_mode = n;
    mode_record = &mode_table[n];
}
#endif

// The fill pattern as the task state holds it, and its phase: shared by the rectangles
// and the area fill, which tile the screen the same way.
#pragma once
#include <cstdint>

#include "platform/far.h"

constexpr uint8_t colour_pattern_flag = 0x80;   // in the record's flags byte

// The record: the 16 bytes of the HSPATT block; the bit map and colours stay the caller's.
struct __attribute__((packed)) PatternRecord {
    uint16_t length;
    uint8_t width, height, flags, unused[3];
    FarPtr bits, colours;
};
static_assert(sizeof(PatternRecord) == 16);

// a mod n in 0 to n - 1, also for a negative a: the pattern column or row of a pixel.
uint16_t pattern_phase(int32_t a, uint16_t n);

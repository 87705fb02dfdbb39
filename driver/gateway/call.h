// What the gateway hands every handler: the caller's parameter block.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Far pointer to the ParamBlock of the call in progress; valid only during a call.
extern "C" FarPtr param_block;

// Fields of the caller's parameter block, by offset from its start (the length word
// is at 0).  Kept out of line: a call is shorter than the far access it stands for.
#define BLOCK_ACCESSOR __attribute__((noinline)) inline
namespace block {
BLOCK_ACCESSOR uint8_t read8(uint16_t offset) {
    const FarPtr p = param_block + offset;
    return far::any_register::read8(p.segment, p.offset);
}
BLOCK_ACCESSOR uint16_t read16(uint16_t offset) {
    const FarPtr p = param_block + offset;
    return far::any_register::read16(p.segment, p.offset);
}
inline int16_t read_signed(uint16_t offset) { return int16_t(read16(offset)); }
BLOCK_ACCESSOR void write8(uint16_t offset, uint8_t v) {
    const FarPtr p = param_block + offset;
    far::any_register::write8(p.segment, p.offset, v);
}
BLOCK_ACCESSOR void write16(uint16_t offset, uint16_t v) {
    const FarPtr p = param_block + offset;
    far::any_register::write16(p.segment, p.offset, v);
}
BLOCK_ACCESSOR uint16_t length() { return read16(0); }
}  // namespace block
#undef BLOCK_ACCESSOR

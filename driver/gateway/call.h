// What the gateway hands every handler: the caller's parameter block.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Far pointer to the ParamBlock of the call in progress; valid only during a call.
extern "C" FarPtr param_block;

// Fields of the caller's parameter block, by offset from its start (the length word
// is at 0).
namespace block {
inline uint8_t read8(uint16_t offset) { return far::read8(param_block + offset); }
inline uint16_t read16(uint16_t offset) { return far::read16(param_block + offset); }
inline int16_t read_signed(uint16_t offset) { return int16_t(far::read16(param_block + offset)); }
inline void write8(uint16_t offset, uint8_t v) { far::write8(param_block + offset, v); }
inline void write16(uint16_t offset, uint16_t v) { far::write16(param_block + offset, v); }
inline uint16_t length() { return read16(0); }
}  // namespace block

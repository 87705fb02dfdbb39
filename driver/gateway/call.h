// What the gateway hands every handler: the caller's parameter block.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Far pointer to the ParamBlock of the call in progress; valid only during a call.
extern "C" FarPtr param_block;

// Fields of the caller's parameter block, by offset from its start (the length word
// is at 0).  The accessors are kept out of line, a call being shorter than the far
// access it stands for, and written in assembly (gateway/gateway.S) as near routines
// with a 16-bit return address: offset in AX, value in DX, the byte or word read back
// in AL or AX; each changes only ECX, EDX and the flags besides.  So each call here is
// a 3-byte near call, and the offset and value go in with 16-bit moves (the compiler's
// own call would take a 32-bit return address and 32-bit argument moves).
namespace block {
#define PELVO_BLOCK_CALL(fn) "callw " #fn
inline uint8_t read8(uint16_t offset) {
    asm volatile(PELVO_BLOCK_CALL(block_read8) : "+a"(offset) : : "ecx", "edx", "cc");
    return uint8_t(offset);
}
inline uint16_t read16(uint16_t offset) {
    asm volatile(PELVO_BLOCK_CALL(block_read16) : "+a"(offset) : : "ecx", "edx", "cc");
    return offset;
}
inline int16_t read_signed(uint16_t offset) { return int16_t(read16(offset)); }
inline void write8(uint16_t offset, uint8_t v) {
    uint16_t value = v;
    asm volatile(PELVO_BLOCK_CALL(block_write8) : "+a"(offset), "+d"(value) : : "ecx", "cc", "memory");
}
inline void write16(uint16_t offset, uint16_t v) {
    asm volatile(PELVO_BLOCK_CALL(block_write16) : "+a"(offset), "+d"(v) : : "ecx", "cc", "memory");
}
#undef PELVO_BLOCK_CALL
inline uint16_t length() { return read16(0); }
}  // namespace block

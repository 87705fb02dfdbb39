// What the gateway hands every handler: the caller's parameter block.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Far pointer to the ParamBlock of the call in progress; valid only during a call.
extern "C" FarPtr param_block;

// The accessors of the block's fields, kept out of line (a call is shorter than the far
// access it stands for; gateway/handler_table.cpp): offset in AX, value in DX, the
// byte or word read back in AL or AX.
extern "C" {
uint8_t block_read8(uint16_t offset);
uint16_t block_read16(uint16_t offset);
void block_write8(uint16_t offset, uint8_t v);
void block_write16(uint16_t offset, uint16_t v);
}

// Fields of the caller's parameter block, by offset from its start (the length word
// is at 0).  The call is written here rather than left to the compiler: the compiler
// loads an argument register with the 32-bit move even for a 16-bit offset or value
// (three bytes longer with a constant in 16-bit code), while the accessors read only
// the low 16 bits.  Each keeps the calling convention's registers (EBX, ESI, EDI, EBP)
// and changes EAX, ECX, EDX and the flags.
namespace block {
#define PELVO_BLOCK_CALL(fn) "calll " #fn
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

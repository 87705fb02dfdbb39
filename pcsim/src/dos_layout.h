// Fixed places of pcsim's DOS in low memory, shared by the DOS code and the ROM routine.
#pragma once

#include <cstdint>

namespace pcsim::dos_layout {

// DOS's own data segment (linear 600h): the console-output request read by the ROM's
// INT 21h routine (pcsim/rom/rom.S uses the same offsets), then DOS's idle stack.
inline constexpr uint16_t data_segment = 0x0060;
inline constexpr uint16_t out_ptr = 0x0000;    // far pointer to the bytes to print
inline constexpr uint16_t out_count = 0x0004;  // byte count, 0 = nothing to print
inline constexpr uint16_t out_char = 0x0006;   // one-byte buffer for functions 02h and 06h
inline constexpr uint16_t idle_stack_top = 0x0A00;  // DOS's stack between programs (up to linear 1000h)

// The memory chain starts here: the shell's PSP block, then free memory up to 640 KB.
inline constexpr uint16_t first_mcb = 0x0100;
inline constexpr uint16_t memory_end = 0xA000;  // first paragraph after conventional memory

// Upper memory, when there is some: as DOS 5 keeps it, the last paragraph of
// conventional memory holds the link MCB ('M' while upper memory is linked into the
// chain, 'Z' while not; owner 0008h, name "SC"), whose block spans the adapter area up
// to the first upper-memory MCB.
inline constexpr uint16_t link_mcb = 0x9FFF;
inline constexpr uint16_t upper_start = 0xD000;  // the first upper-memory MCB
inline constexpr uint16_t system_owner = 0x0008;

}  // namespace pcsim::dos_layout

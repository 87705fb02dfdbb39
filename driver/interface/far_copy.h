// Byte copy between two far addresses.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Copies count bytes from src to dst, lowest address first.  Keeps every register but
// the flags, AX, BX, CX and DX.
extern "C" void far_copy(FarPtr dst, FarPtr src, uint16_t count);
// The same between far memory and the program's own memory (a near pointer): one
// far pointer fewer to build at each use.
void copy_in(void* dst, FarPtr src, uint16_t count);
void copy_out(FarPtr dst, const void* src, uint16_t count);

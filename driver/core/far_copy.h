// Byte copy between two far addresses.
#pragma once
#include <cstdint>

#include "platform/far.h"

// Copies count bytes from src to dst, lowest address first.  Keeps every register but
// the flags, AX, BX, CX and DX.
extern "C" void far_copy(FarPtr dst, FarPtr src, uint16_t count);

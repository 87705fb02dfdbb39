// Board detection and the memory probe.
#pragma once
#include <cstdint>

constexpr uint16_t no_board = 0xFFFF;

// 0 or 1 (index into board_table) for a recognised board, no_board otherwise.
uint16_t detect_board();
// Video memory in KB, counted by writing and reading back each of the 16 banks.
uint16_t probe_memory();
// Writes the low byte to port 3BFh and the high byte to the mode-control port;
// returns the previous values in the same arrangement.
uint16_t extended_enable(uint16_t ports);

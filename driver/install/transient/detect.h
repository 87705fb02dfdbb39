// Board detection and the memory probe.
#pragma once
#include <cstdint>

#include "platform/far.h"

constexpr uint16_t no_board = 0xFFFF;
// The board has no family registers but a VBE that offers the modes: the VBE record.
constexpr uint16_t vbe_board = 2;

// What a VBE record needs of the board: how its window moves and how much memory it has.
struct VbeLayout {
    FarPtr window_function;     // 0:0 when the mode information gives none
    uint8_t position_shift;     // window position = bank << shift (64 KB / granularity)
    uint8_t read_window, write_window;  // 0 window A, 1 window B
    bool wide_mode;             // 1024 x 768 served (PELVO256: 105h usable and 1 MB)
    uint16_t memory;            // video memory in 64 KB units
};

// 0 or 1 (index into board_table) for a board of the family; otherwise vbe_board with
// `vbe` filled when the board's VBE offers the modes this program needs; no_board.
uint16_t detect_board(VbeLayout& vbe);
// Video memory in KB, counted by writing and reading back each of the 16 banks.
uint16_t probe_memory();
// Writes the low byte to port 3BFh and the high byte to the mode-control port;
// returns the previous values in the same arrangement.
uint16_t extended_enable(uint16_t ports);

// Resident symbols the installer and the removal of another copy work with.
#pragma once
#include <cstdint>

#include "platform/far.h"

extern "C" {
// In the resident code (gateway and guard).
extern uint16_t caller_stack[2], driver_stack[2], driver_data, resident_psp;
extern FarPtr entry_table[59];
void ai_query();
void int10_guard();
extern char board_space[];  // the board-driver copy goes here, 280h bytes
extern FarPtr guard_chain;  // the video BIOS the guard passes requests on to

// In the driver globals.
extern char signature[12];    // "TOMBU" then the build digit of the program, " V1.00"
inline constexpr uint16_t build_digit_at = 5;
extern FarPtr old_ai_vector;   // INT 7Fh vector found at installation
extern uint8_t hook_installed; // 1 when the guard was installed
extern uint16_t force_flag;    // /F
extern uint16_t no_guard_flag; // /I
extern uint8_t open_flag;      // back end: 1 while the adapter is open
}

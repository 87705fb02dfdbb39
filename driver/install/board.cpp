// Resident state of the board driver and of the installation: the display variables
// shared with the copied record, its relocated routine table, the saved vectors.
#include "install/display_vars.h"
#include "install/resident.h"

extern "C" {
// No bank recorded yet: the first select_bank always writes the bank register.  The
// 16-colour off-screen areas lie in bank 1 (font area E800h-F7FFh, image save area
// 8000h-FFFFh) unless a record's setup_mode places them elsewhere.
DisplayVars display_vars = {0, 0, 0, 0, {}, 0, 0, /* current_bank and both caches */ 0xFF, 0xFF, 0xFF, {}, 0, 0,
                            1, 0xE800, 1, 0x8000};
BoardRoutine board_routines[BD_ROUTINES] = {};
FarPtr old_ai_vector = {};
uint8_t hook_installed = 0;
uint16_t force_flag = 0;
uint16_t no_guard_flag = 0;
}

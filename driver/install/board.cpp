// Resident state of the board driver and of the installation: the display variables
// shared with the copied record, its relocated routine table, the saved vectors.
#include "install/display_vars.h"
#include "install/resident.h"

extern "C" {
// No bank recorded yet: the first select_bank always writes the bank register.
DisplayVars display_vars = {0, 0, 0, 0, {}, 0, 0, /* current_bank and both caches */ 0xFF, 0xFF, 0xFF, {}, 0, 0};
BoardRoutine board_routines[BD_ROUTINES] = {};
FarPtr old_ai_vector = {};
uint8_t hook_installed = 0;
uint16_t force_flag = 0;
uint16_t no_guard_flag = 0;
}

// Placeholders that let both programs link until the task-state functions and the back
// ends are in: every handler does nothing, and the back-end variables the installer
// and the guard use exist.  Remove each entry here when its real definition lands.
#include <cstdint>

#include "gateway/handlers.h"

#define PELVO_PLACEHOLDER_HANDLER(name) void name() {}
PELVO_AI_FUNCTIONS(PELVO_PLACEHOLDER_HANDLER)

extern "C" {
uint8_t open_flag = 0;
#if PELVO_COLOURS == 256
uint8_t dac_save_mode[768];
uint16_t text_buffer_segment;
#endif
}

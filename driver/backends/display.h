// Display control that both back ends share: the DAC transfers, the default colours,
// the text state recorded at the first open and given back at close, and the BIOS
// mode set that keeps the application's DAC.  Only the back ends call these.
#pragma once
#include <cstdint>

#include "platform/far.h"

extern "C" {
extern uint8_t drawing_enabled;     // 1 while a graphics mode set by the driver is in force
// Read from the hardware at the end of each open, reloaded by vga_restore_planar.
extern uint8_t saved_memory_mode;   // SEQ 4
extern uint8_t saved_gc_mode;       // GC 5
extern uint8_t saved_gc_misc;       // GC 6
extern uint8_t restore_map_mask;    // 0Fh while open, 03h (the text planes) after close
extern uint16_t text_buffer_segment;
// The DAC across each BIOS mode set, which may reload it (in 256 colours also the
// board driver's bounce buffer while no DAC copy is held there).
extern uint8_t dac_save_mode[768];
}

namespace display {

// DAC entries 0 to 15 the 16 default colours, entries 16k to 16k + 15 colour k.
void load_default_dac();
// The BIOS mode routine 3 chose, with the application's DAC kept across it; no bank is
// recorded afterwards (the BIOS leaves the bank register at 0).
void program_bios_mode();
// First open: the text page goes into the save buffer (whose contents, what the last
// close took, return to video memory), the BIOS mode, cursor, video-information byte
// and DAC are recorded.
void record_text_state();
// Close: the recorded BIOS mode, its data bytes and the cursor.
void give_back_text_mode();
// Close after an open: the recorded DAC, and the text page exchanged back.
void give_back_text_screen();
// End of an open: the map mask to restore while open, and the sequencer and graphics
// modes the BIOS set.
void record_graphics_modes();

}  // namespace display

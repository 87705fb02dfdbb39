// Adapter open, close and modes: thin calls of the back end's display control, the
// mode in force, and the answers from the mode table.  None of them needs a task state.
#include "interface/far_copy.h"
#include "interface/modes.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {
constexpr uint8_t open_keep_mode = 0x80;      // HOPEN flags: same mode, screen not erased
constexpr uint8_t open_keep_palette = 0x40;   // HOPEN flags: default palette not loaded
}  // namespace

// Takes the display over in the mode asked for (or the one in force) and reports it.
void HOPEN() {
    const uint8_t flags = block::read8(param::hopen::flags);
    const uint16_t requested = flags & open_keep_mode ? current_mode : block::read8(param::hopen::mode);
    set_mode_in_force(bk_open(requested));
    if (!(flags & open_keep_mode)) bk_erase();
    if (!(flags & open_keep_palette)) bk_default_palette();
    block::write8(param::hopen::status, 0);
    block::write8(param::hopen::mode, uint8_t(current_mode));
}

void HCLOSE() { bk_close(); }

// A mode change, open or not: modes above 3 become 0; the screen and the palette stay,
// the task state is reset to fit the new screen.
void HSMODE() {
    uint8_t mode = block::read8(param::hsmode::mode);
    if (mode > 3) mode = 0;
    set_mode_in_force(bk_set_mode(mode));
    reset_task_state();
}

// The record of the mode in force over the block, its length word included.
void HQMODE() { copy_out(param_block, &mode_in_force(), sizeof(ModeRecord)); }

// Three modes, 0 to 3, end of list.
void HQMODES() {
    static const uint8_t list[] = {3, 0, 1, 2, 3, 0xFF};
    copy_out(param_block + 2, list, sizeof list);
}

void HEGS() { bk_erase(); }

// After the start of a vertical retrace: the double word at +2 with only its top bit.
void HINT() {
    bk_wait_retrace();
    block::write16(param::hint::result, 0);
    block::write16(param::hint::result + 2, 0x8000);
}

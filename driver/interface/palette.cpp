// The palette functions: thin calls of the back end's palette and DAC transfers.  None
// of them needs a task state.
#include "interface/globals.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {
constexpr uint16_t dac_entries = 256;

// DAC entries that a palette buffer of the block's length holds after its mask byte.
uint16_t buffer_entries() {
    const uint16_t length = block::length();
    if (length == 0) return 0;
    const uint16_t entries = uint16_t((length - 1) / 3);
    return entries < dac_entries ? entries : dac_entries;
}
}  // namespace

// Source 0: count AI palette entries from the block's pointer, from the first index on;
// any other source: the default palette.
void HLDPAL() {
    if (block::read8(param::hldpal::source)) {
        bk_default_palette();
        return;
    }
    bk_load_palette(block::read16(param::hldpal::first), block::read16(param::hldpal::count),
                    FarPtr{block::read16(param::hldpal::entries), block::read16(param::hldpal::entries + 2)});
}

// The default palette's colour indexes 0 to 15, as double words.
void HQDFPAL() {
    for (uint16_t i = 0; i < 16; ++i) {
        block::write16(uint16_t(2 + 4 * i), i);
        block::write16(uint16_t(4 + 4 * i), 0);
    }
}

// The DAC from entry 0 into the caller's buffer, with the display mask.
void HSPAL() {
    bk_read_dac(0, buffer_entries(), param_block + 3);
    block::write8(param::hspal::display_mask, display_mask);
}

// The DAC from entry 0 out of the caller's buffer, and its display mask.
void HRPAL() {
    bk_write_dac(0, buffer_entries(), param_block + 3);
    display_mask = block::read8(param::hrpal::display_mask);
}

// The 256-colour back end's display-control state and its plane mask.
#include "gateway/backend.h"
#include "platform/io.h"

namespace {
constexpr uint16_t graphics = 0x3CE;
constexpr uint8_t gc_bit_mask = 0x08;
}  // namespace

extern "C" {
uint8_t open_flag = 0;
uint8_t plane_mask = 0xFF;              // bits of each pixel byte that drawing may change
uint16_t text_buffer_segment = 0xB800;  // set again by the installation step
// The DAC kept across each BIOS mode change; between those, the board driver's bounce
// buffer for the font-area copies.
uint8_t dac_save_mode[768];

// The update mask becomes the graphics controller's bit mask, all eight bits.
void bk_set_plane_mask(uint16_t update_mask, uint16_t) {
    plane_mask = uint8_t(update_mask);
    io::out_indexed(graphics, gc_bit_mask, plane_mask);
}
}

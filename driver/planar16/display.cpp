// The 16-colour back end's display-control state and its plane mask.
#include "gateway/backend.h"
#include "platform/io.h"

namespace {
constexpr uint16_t sequencer = 0x3C4;
constexpr uint8_t seq_map_mask = 0x02;
}  // namespace

extern "C" {
uint8_t open_flag = 0;
uint8_t plane_mask = 0x0F;      // planes enabled for writing

// The low four bits of the update mask select the planes that drawing may change.
void bk_set_plane_mask(uint16_t update_mask, uint16_t) {
    plane_mask = update_mask & 0x0F;
    io::out_indexed(sequencer, seq_map_mask, plane_mask);
}
}

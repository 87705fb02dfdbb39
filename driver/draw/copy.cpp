// HBBC: a screen rectangle copied to another place of the screen, with all its
// colours or one colour bit drawn in the two colours.
#include <cstdint>

#include "interface/globals.h"
#include "interface/task_state.h"
#include "draw/clip.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

// A source coordinate moved with the clipped destination.  Beyond +-2048 a rectangle
// of screen size lies wholly off the screen either way, so the value is limited there
// and the back end's sums stay within 16 bits.
int16_t moved(int16_t source, int16_t clipped_dest, int16_t dest) {
    const int32_t v = int32_t(source) + clipped_dest - dest;
    return int16_t(v < -2048 ? -2048 : v > 2048 ? 2048 : v);
}

}  // namespace

// The destination is clipped to the scissor and the screen and the source moves with
// it; source pixels off the screen read as colour 0.
void HBBC() {
    if (!ts::present()) return;
    const int16_t dx = block::read_signed(param::hbbc::dest_x), dy = block::read_signed(param::hbbc::dest_y);
    if (!clip_rect(dx, dy, block::read_signed(param::hbbc::width), block::read_signed(param::hbbc::height))) return;
    const ClipRect& r = clipped;
    static ScreenCopy copy;   // static: a smaller frame where the back end's rows go deep
    copy = ScreenCopy{moved(block::read_signed(param::hbbc::source_x), r.x1, dx),
                      moved(block::read_signed(param::hbbc::source_y), r.y1, dy), r.x1, r.y1,
                      uint16_t(r.x2 - r.x1 + 1), uint16_t(r.y2 - r.y1 + 1)};
    load_attributes();
    const DrawAttributes& a = attributes;
    const bool mixed = draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison);
    if (block::read16(param::hbbc::format) != 0) return bk_copy_rect(copy, mixed ? &a.paint : nullptr);
    const bool plain = !mixed && !(draw_flags & draw_flag::bg_mix_not_overpaint);
    bk_copy_plane(copy, block::read8(param::hbbc::colour_bit), a.fg_colour, a.bg_colour, plain ? nullptr : &a.paint);
}

// Filled rectangles and the fill pattern: HRECT clips to the scissor and the screen
// and chooses the fill; HSPATT and HSPATTO set the pattern and its origin.
#include <cstdint>

#include "interface/far_copy.h"
#include "interface/globals.h"
#include "draw/clip.h"
#include "draw/fill_pattern.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

__attribute__((noinline)) uint16_t pattern_phase(int32_t a, uint16_t n) {
    const int32_t r = a % n;
    return uint16_t(r < 0 ? r + n : r);
}

namespace {
PatternRecord pattern;
}  // namespace

// The rectangle is clipped to the scissor and the screen; a monochrome pattern fills
// it whole, in one back-end call, with its phases at the clipped top-left pixel.
void HRECT() {
    if (!ts::present()) return;
    if (!clip_rect(block::read_signed(param::hrect::x), block::read_signed(param::hrect::y),
                   block::read_signed(param::hrect::width), block::read_signed(param::hrect::height)))
        return;
    load_attributes();
    const DrawAttributes& a = attributes;
    const ClipRect& r = clipped;
    read_task_state(&pattern, TS(pattern_record), sizeof pattern);
    // A pattern without cells (a task state switched in by HSYNC may hold one while
    // the flag stays) fills solid.
    if ((draw_flags & draw_flag::pattern_has_clear) && pattern.width && pattern.height) {
        const uint16_t row = pattern_phase(int32_t(r.y1) + int16_t(ts::read16<TS(pattern_origin_y)>()), pattern.height);
        static PatternFill fill;
        fill = PatternFill{pattern_phase(int32_t(r.x1) + int16_t(ts::read16<TS(pattern_origin_x)>()), pattern.width),
                           row, pattern.width, pattern.height, pattern.bits,
                           pattern.colours + uint16_t(pattern.width * row), a.fg_colour, a.bg_colour};
        bk_fill_pattern_rect(r.x1, r.y1, r.x2, r.y2, fill, a.paint);
    } else {
        const bool mixed = draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison);
        bk_fill_rect(r.x1, r.y1, r.x2, r.y2, a.fg_colour, mixed ? &a.paint : nullptr);
    }
}

// The pattern record is the block's 16 bytes; the bit map and colours stay the
// caller's.  A pattern is solid with one cell or none, and when every byte of its bit
// map is FFh: the scan covers ceil(w / 8) bytes for each of the h rows, which the
// caller's bit map must hold.
void HSPATT() {
    if (!ts::present()) return;
    far_copy(task_state + TS(pattern_record), param_block, 16);
    draw_flags &= uint16_t(~(draw_flag::pattern_has_clear | draw_flag::colour_pattern));
    const uint16_t w = block::read8(param::hspatt::width), h = block::read8(param::hspatt::height);
    if (w == 0 || h == 0 || (w == 1 && h == 1)) return;
    if (block::read8(param::hspatt::flags) & colour_pattern_flag) {
        draw_flags |= draw_flag::colour_pattern;
        return;
    }
    const FarPtr bits{block::read16(param::hspatt::bitmap), block::read16(param::hspatt::bitmap + 2)};
    for (uint16_t i = uint16_t((w + 7) / 8 * h); i--;) {
        if (far::read8(bits + i) != 0xFF) {
            draw_flags |= draw_flag::pattern_has_clear;
            return;
        }
    }
}

void HSPATTO() {
    if (!ts::present()) return;
    ts::write16<TS(pattern_origin_x)>(block::read16(param::hspatto::origin_x));
    ts::write16<TS(pattern_origin_y)>(block::read16(param::hspatto::origin_y));
}

// The attribute functions that move values in and out of the task state, and the
// queries that answer with constants.  Those that need a task state ignore the call
// while none has been supplied.
#include <cstdint>

#include "interface/globals.h"
#include "interface/task_state.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

void update_last_pixel() {
    const uint8_t mode = ts::read8<TS(end_point_mode)>();
    last_pixel = mode == 2 ? last_pixel_by_mix[ts::read8<TS(fg_mix)>() & 0x1F] : mode & 1;
}

// Current position.
void HSCP() {
    if (!ts::present()) return;
    ts::write16<TS(cur_x)>(block::read16(param::hscp::x));
    ts::write16<TS(cur_y)>(block::read16(param::hscp::y));
    if (draw_flags & draw_flag::area_open) draw_flags |= draw_flag::new_figure;
}

void HQCP() {
    if (!ts::present()) return;
    block::write16(param::hqcp::x, ts::read16<TS(cur_x)>());
    block::write16(param::hqcp::y, ts::read16<TS(cur_y)>());
}

// Foreground colour; the reserved colour (both words FFFFh) only sets the flag.
void HSCOL() {
    if (!ts::present()) return;
    const uint16_t low = block::read16(param::hscol::colour);
    if (low == 0xFFFF && block::read16(param::hscol::colour + 2) == 0xFFFF) {
        default_colour_flag = 1;
        return;
    }
    ts::write16<TS(fg_colour)>(low & 0xFF);
    default_colour_flag = 0;
}

void HSBCOL() {
    if (!ts::present()) return;
    ts::write16<TS(bg_colour)>(block::read8(param::hsbcol::colour));
}

// Mixes: an AI mix that maps to 0 keeps the mix in force; the flags and last_pixel
// follow the resulting pair.
void HSMX() {
    if (!ts::present()) return;
    uint8_t fg = mix_map[block::read8(param::hsmx::foreground_mix) & 0x1F];
    uint8_t bg = mix_map[block::read8(param::hsmx::background_mix) & 0x1F];
    if (fg) ts::write8<TS(fg_mix)>(fg); else fg = ts::read8<TS(fg_mix)>();
    if (bg) ts::write8<TS(bg_mix)>(bg); else bg = ts::read8<TS(bg_mix)>();
    uint16_t flags = draw_flags & uint16_t(~(draw_flag::fg_mix_not_overpaint | draw_flag::bg_mix_not_leave |
                                             draw_flag::bg_mix_not_overpaint));
    if (fg != mix_code::overpaint && fg != mix_code::overpaint_too) flags |= draw_flag::fg_mix_not_overpaint;
    if (bg != mix_code::leave_alone) flags |= draw_flag::bg_mix_not_leave;
    if (bg != mix_code::overpaint) flags |= draw_flag::bg_mix_not_overpaint;
    draw_flags = flags;
    update_last_pixel();
}

// Colour comparison.
void HSCMP() {
    if (!ts::present()) return;
    ts::write8<TS(cmp_colour)>(block::read8(param::hscmp::colour));
    const uint8_t function = block::read8(param::hscmp::function) & 7;
    ts::write8<TS(cmp_function)>(function);
    if (function != compare::none) draw_flags |= draw_flag::comparison;
    else draw_flags &= uint16_t(~draw_flag::comparison);
}

// Quality: the end-point mode is bits 11 and 12 of the word.
void HSGQ() {
    if (!ts::present()) return;
    ts::write8<TS(end_point_mode)>(uint8_t((block::read16(param::hsgq::quality) >> 11) & 3));
    update_last_pixel();
}

// Bit planes: the update mask goes to the hardware; the second mask is only kept.
void HSBP() {
    if (!ts::present()) return;
    const uint8_t update = block::read8(param::hsbp::update_mask);
    ts::write8<TS(plane_write_mask)>(update);
    ts::write8<TS(plane_mask_b)>(block::read8(param::hsbp::second_mask));
    display_mask = block::read8(param::hsbp::display_mask);
    bk_set_plane_mask(update, display_mask);
}

// Scissor; a length of 0 restores the whole screen.
void HSHS() {
    if (!ts::present()) return;
    if (block::length() == 0) {
        set_scissor(0, INT16_MAX, INT16_MAX, 0);
        return;
    }
    set_scissor(block::read_signed(param::hshs::left), block::read_signed(param::hshs::right),
                block::read_signed(param::hshs::bottom), block::read_signed(param::hshs::top));
}

// Coordinate type: the fixed answer 00h, 00h, 00h, E0h.
void HQCOORD() {
    block::write16(param::hqcoord::format, 0);
    block::write16(param::hqcoord::format + 2, 0xE000);
}

void HSCOORD() {}

void HESC() {}

// Sizes of the task state, the palette and the palette buffer.
void HQDPS() {
    block::write16(param::hqdps::task_state_size, sizeof(TaskState));
    block::write16(param::hqdps::palette_entries, 0x100);
    block::write16(param::hqdps::palette_buffer_size, 0x301);
}

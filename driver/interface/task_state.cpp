// The default task state, the reset, and the two functions that hand the driver a
// task-state buffer: HINIT (and reset it) and HSYNC (switch to it as it is).
#include "interface/task_state.h"

#include "interface/far_copy.h"
#include "interface/globals.h"
#include "interface/modes.h"
#include "gateway/backend.h"
#include "gateway/blocks.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

// The scissor and cursor_bottom values here last only until reset_task_state overwrites them from
// the mode in force.
extern "C" const TaskState default_task_state = {
    .cur_x = 0, .cur_y = 0, .fg_colour = 15, .bg_colour = 0,
    .fg_mix = mix_code::overpaint, .bg_mix = mix_code::leave_alone, .cmp_colour = 0, .cmp_function = compare::none,
    .line_type = 7, .saved_line_type = 7,
    .reserved = {1, 1},
    .line_width = 1, .pattern_count = 0, .saved_pattern_count = 0,
    .pattern_origin_x = 0, .pattern_origin_y = 0,
    .char_set = {0, 0},
    .scissor_left = 0, .scissor_right = 0, .scissor_bottom = 1024, .scissor_top = 768,
    .end_point_mode = 0, .plane_write_mask = 0xFF,
    .colour_xlate = {0, 1, 2, 3, 4, 5, 6, 7},
    .plane_mask_b = 0xFF,
    .alpha_xlate_a = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    .alpha_xlate_b = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    .alpha_fonts = {},
    .cursor_type = 1, .cursor_top = 0, .cursor_bottom = 20, .cursor_column = 0, .cursor_row = 0,
    .marker_record = {}, .pattern_record = {},
};

// A snapshot: later writes to the task state show here only after the next load_attributes.
DrawAttributes attributes;

void load_attributes() { read_task_state(&attributes, TS(fg_colour), sizeof attributes); }

void read_task_state(void* dst, uint16_t field, uint16_t count) { copy_in(dst, task_state + field, count); }

void reset_task_state() {
    draw_flags = 0;
    image_write_block.image_height = 0;    // ends a short-form transfer in progress
    image_read_block.image_height = 0;
    set_solid_line_pattern();
    bk_set_plane_mask(0xFF, 0xFF);
    // The driver's own state above is reset even without a task state; everything below belongs to
    // one.
    if (!ts::present()) return;
    // Must come before the mode-dependent writes below, which it would otherwise overwrite.
    copy_out(task_state, &default_task_state, sizeof(TaskState));
    last_pixel = 0;
    // The image holds the cursor and the other defaults; what depends on the mode:
    const ModeRecord& mode = mode_in_force();
    // Rows count from 0, so a cell 16 rows high gives 15.
    ts::write8<TS(cursor_bottom)>(uint8_t(mode.cell_height - 1));
    // The oversized right and bottom are cut to the last pixel: 1023 and 767 at 1024 x 768.
    set_scissor(0, INT16_MAX, INT16_MAX, 0);
}

// Each edge is cut on one side only, so a scissor wholly off the screen comes out empty: at width
// 1024, left 1100 and right 1200 become 1100 and 1023.
void limit_to_screen(Scissor& s) {
    const ModeRecord& mode = mode_in_force();
    if (s.left < 0) s.left = 0;
    if (s.top < 0) s.top = 0;
    if (s.right >= int16_t(mode.width)) s.right = int16_t(mode.width - 1);
    if (s.bottom >= int16_t(mode.height)) s.bottom = int16_t(mode.height - 1);
}

// Writes through the task state's segment, so one must be present.
void set_scissor(int16_t left, int16_t right, int16_t bottom, int16_t top) {
    Scissor s{left, right, bottom, top};
    limit_to_screen(s);
    ts::write16<TS(scissor_left)>(uint16_t(s.left));
    ts::write16<TS(scissor_right)>(uint16_t(s.right));
    ts::write16<TS(scissor_bottom)>(uint16_t(s.bottom));
    ts::write16<TS(scissor_top)>(uint16_t(s.top));
}

void HINIT() {
    // Set first, because the reset writes through it; segment 0 resets only the driver's own
    // state.
    task_state = FarPtr{0, block::read16(param::hinit::segment)};
    reset_task_state();
}

// The buffer's fields are not checked here, so drawing code must cope with values such as a
// pattern of zero width.
void HSYNC() { task_state = FarPtr{0, block::read16(param::hsync::segment)}; }

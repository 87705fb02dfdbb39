// Driver globals derived from the attributes, shared by the interface-layer functions.
#pragma once
#include <cstdint>

// draw_flags: what the drawing functions must do beyond a plain overpaint.
namespace draw_flag {
constexpr uint16_t fg_mix_not_overpaint = 0x0001;   // fg_mix is neither overpaint code
constexpr uint16_t bg_mix_not_leave = 0x0002;       // bg_mix is not leave_alone
constexpr uint16_t line_patterned = 0x0004;         // the line type is not solid
constexpr uint16_t area_open = 0x0008;              // an area is being defined
constexpr uint16_t pattern_has_clear = 0x0010;      // the fill pattern has a clear bit
constexpr uint16_t colour_pattern = 0x0020;         // the fill pattern is in colour
constexpr uint16_t new_figure = 0x0040;             // a new figure begins at the next line
constexpr uint16_t comparison = 0x0080;             // cmp_function is not none
constexpr uint16_t bg_mix_not_overpaint = 0x0400;   // bg_mix is not overpaint
}  // namespace draw_flag

constexpr int line_pattern_positions = 48;

extern "C" {
extern uint16_t draw_flags;
extern uint16_t last_pixel;            // 1: lines draw their last pixel
extern uint16_t default_colour_flag;   // 1 after HSCOL with the reserved colour
extern uint8_t display_mask;
extern const uint8_t mix_map[32];          // AI mix -> internal mix, 0 = keep
extern const uint8_t last_pixel_by_mix[32];
extern uint8_t line_pattern[line_pattern_positions];   // 1 = on
extern uint8_t line_pattern_length;
}

// Describing state of an image transfer in progress, in the layout of its HBBW block.
struct ImageWriteBlock {
    uint16_t length, format, image_width, image_height, x, y;
    uint16_t source_x, source_y, transfer_width, transfer_height;
};
// The same for HBBR.
struct ImageReadBlock {
    uint16_t length, format, image_width, image_height, colour_bit, x, y;
    uint16_t dest_x, dest_y, transfer_width, transfer_height;
};
static_assert(sizeof(ImageWriteBlock) == 20 && sizeof(ImageReadBlock) == 22);

extern "C" {
extern ImageWriteBlock image_write_block;
extern ImageReadBlock image_read_block;
extern uint8_t image_direction;        // 1 after HBBW or HCBBW, 0 after HBBR
}

// Recomputes last_pixel from the current task state's end-point mode and fg_mix.
void update_last_pixel();
// Makes the line pattern solid: all positions on, all in use (draw_flags untouched).
void set_solid_line_pattern();

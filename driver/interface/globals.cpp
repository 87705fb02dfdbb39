// The interface layer's driver globals: derived flags, mix tables, the mode table, the
// line pattern and the image-transfer state.
#include "interface/globals.h"

#include "interface/build.h"
#include "interface/modes.h"
#include "interface/task_state.h"

extern "C" {
FarPtr task_state = {};
uint16_t draw_flags = 0;
uint16_t last_pixel = 0;
uint16_t default_colour_flag = 0;
uint8_t display_mask = 0;
uint16_t current_mode = 0;
uint8_t line_pattern[line_pattern_positions] = {};
uint8_t line_pattern_length = 0;
ImageWriteBlock image_write_block = {};
ImageReadBlock image_read_block = {};
uint8_t image_direction = 0;

// AI mix code (AND 1Fh) -> internal mix code; 0 keeps the mix in force.
const uint8_t mix_map[32] = {
    0,  1,  2,  5,  4,  5,  6,  7,  8,  9,  10, 11, 5,  5,  5,  5,
    16, 17, 18, 2,  20, 5,  4,  1,  24, 25, 26, 27, 28, 29, 30, 31,
};

// Whether lines draw their last pixel under each internal mix (end-point mode 2).
const uint8_t last_pixel_by_mix[32] = {
    0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1,
    1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1,
};

// Bits per pixel of the modes the build shows in full colour, and the cell width of
// mode 2; the other fields are the same in both programs.
constexpr uint8_t colour_bpp = PELVO_COLOURS == 16 ? 4 : 8;
constexpr uint8_t narrow_cell = PELVO_COLOURS == 16 ? 4 : 8;

#define MODE_1024(n, cw, ch, bpp) {20, n, 1, 0x40, 3, 0, cw, ch, bpp, 1024, 768, 92, 92, 0xFF, 6}
#define MODE_640(n, cw, ch, bpp) {20, n, 1, 0x60, 3, 0, cw, ch, bpp, 640, 480, 59, 59, 0xFF, 6}

const ModeRecord mode_table[mode_count] = {
    MODE_1024(0, 12, 20, colour_bpp),
    MODE_640(1, 8, 14, colour_bpp),
    MODE_1024(2, narrow_cell, 14, 4),
    MODE_1024(3, 7, 15, 4),
    MODE_640(4, 8, 8, colour_bpp),
};
const ModeRecord* mode_record = mode_table;
}

void set_solid_line_pattern() {
    for (uint8_t& position : line_pattern) position = 1;
    line_pattern_length = line_pattern_positions;
}

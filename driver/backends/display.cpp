// Display control that both back ends share: DAC transfers, the default colours, the
// retrace wait, the text state kept across open and close, the BIOS mode set.
#include "backends/display.h"

#include "gateway/backend.h"
#include "install/display_vars.h"
#include "platform/bios.h"
#include "platform/vga.h"

using namespace vga;

namespace {
constexpr uint16_t text_bytes = 4000;       // text page 0
constexpr uint16_t bda_video_mode = 0x49;   // BIOS data bytes at 0040h
constexpr uint16_t bda_video_info = 0x87;
constexpr uint8_t keep_memory = 0x80;       // BIOS set-mode: do not clear video memory
}  // namespace

extern "C" {
uint8_t open_flag = 0;
uint8_t drawing_enabled = 0;
uint8_t saved_memory_mode = 0;
uint8_t saved_gc_mode = 0;
uint8_t saved_gc_misc = 0;
uint8_t restore_map_mask = 0x03;
uint16_t text_buffer_segment = far::text_buffer;  // set again by the installation step
// Weak: a back end may give it a place of its own (the 256-colour one does).
__attribute__((weak)) alignas(2) uint8_t dac_save_mode[768];

// The text state recorded at the first open, given back at close.
uint8_t saved_bios_mode = 3;
uint8_t saved_video_info = 0;
struct CursorPosition { uint8_t row, column; } saved_cursor = {0, 0};
uint8_t text_save[text_bytes];
uint8_t dac_save_open[768];

// Red, green, blue of the 16 default colours (6-bit DAC values).
const uint8_t default_palette16[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x20}, {0x00, 0x20, 0x00}, {0x00, 0x20, 0x20},
    {0x20, 0x00, 0x00}, {0x20, 0x00, 0x20}, {0x20, 0x20, 0x00}, {0x20, 0x20, 0x20},
    {0x10, 0x10, 0x10}, {0x00, 0x00, 0x3F}, {0x00, 0x3F, 0x00}, {0x00, 0x3F, 0x3F},
    {0x3F, 0x00, 0x00}, {0x3F, 0x00, 0x3F}, {0x3F, 0x3F, 0x00}, {0x3F, 0x3F, 0x3F},
};
}

namespace {

FarPtr video_bios() { return display_vars.old_video_vector; }
FarPtr text_page() { return FarPtr{0, text_buffer_segment}; }

void write_dac_entry(const uint8_t rgb[3]) {
    io::out8(dac_data, rgb[0]);
    io::out8(dac_data, rgb[1]);
    io::out8(dac_data, rgb[2]);
}

}  // namespace

extern "C" {

// AI palette entries are red, blue, green and an ignored byte, 8 bits each; the DAC
// takes red, green, blue in 6 bits.
void bk_load_palette(uint16_t first, uint16_t count, FarPtr entries) {
    io::out8(dac_write_index, uint8_t(first));
    for (; count; --count, entries = entries + 4) {
        const uint8_t rgb[3] = {uint8_t(far::read8(entries) >> 2), uint8_t(far::read8(entries + 2) >> 2),
                                uint8_t(far::read8(entries + 1) >> 2)};
        write_dac_entry(rgb);
    }
}

void bk_read_dac(uint16_t first, uint16_t count, FarPtr buffer) {
    io::out8(dac_read_index, uint8_t(first));
    for (; count; --count, buffer = buffer + 3)
        for (uint16_t c = 0; c < 3; ++c) far::write8(buffer + c, io::in8(dac_data));
}

void bk_write_dac(uint16_t first, uint16_t count, FarPtr buffer) {
    io::out8(dac_write_index, uint8_t(first));
    for (; count; --count, buffer = buffer + 3)
        for (uint16_t c = 0; c < 3; ++c) io::out8(dac_data, far::read8(buffer + c));
}

// Returns at the start of the next vertical retrace.
void bk_wait_retrace() {
    while (in_vertical_retrace()) {}
    while (!in_vertical_retrace()) {}
}
}

namespace display {

void load_default_dac() {
    io::out8(dac_write_index, 0);
    for (const auto& colour : default_palette16) write_dac_entry(colour);
    for (uint8_t k = 1; k < 16; ++k)
        for (uint8_t j = 0; j < 16; ++j) write_dac_entry(default_palette16[k]);
}

void program_bios_mode() {
    bk_read_dac(0, 256, far::own(dac_save_mode));
    board_call(BD_PROGRAM_BIOS_MODE);
    display_vars.current_bank = 0xFF;
    display_vars.read_bank_cache = 0xFF;
    display_vars.write_bank_cache = 0xFF;
    bk_write_dac(0, 256, far::own(dac_save_mode));
}

void record_text_state() {
    far::exchange16(text_page(), text_save, text_bytes / 2);
    saved_bios_mode = bios::get_mode(video_bios());
    saved_video_info = far::read8(far::bios_data, bda_video_info);
    const uint16_t cursor = bios::get_cursor(video_bios());
    saved_cursor.row = uint8_t(cursor >> 8);
    saved_cursor.column = uint8_t(cursor);
    bk_read_dac(0, 256, far::own(dac_save_open));
}

void give_back_text_mode() {
    bios::set_mode(video_bios(), saved_bios_mode | keep_memory);
    far::write8(far::bios_data, bda_video_mode, saved_bios_mode & 0x7F);
    far::write8(far::bios_data, bda_video_info, saved_video_info & 0x7F);
    bios::set_cursor(video_bios(), uint16_t(saved_cursor.row << 8 | saved_cursor.column));
}

void give_back_text_screen() {
    bk_write_dac(0, 256, far::own(dac_save_open));
    far::exchange16(text_page(), text_save, text_bytes / 2);
}

void record_graphics_modes() {
    restore_map_mask = 0x0F;
    saved_memory_mode = seq_read(seq::memory_mode);
    saved_gc_mode = gc_read(gc::mode);
    saved_gc_misc = gc_read(gc::misc);
}

}  // namespace display

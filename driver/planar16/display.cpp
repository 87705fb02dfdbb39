// The 16-colour back end's display control: taking the display over from the text
// screen and giving it back, mode changes that keep the palette, the erase, the
// retrace wait, the palette and DAC transfers and the plane mask.
#include "gateway/backend.h"
#include "install/display_vars.h"
#include "planar16/frame.h"
#include "platform/bios.h"
#include "platform/far.h"

using namespace vga;

namespace {
constexpr uint16_t text_bytes = 4000;       // text page 0 at B800h:0000h
constexpr uint16_t bda_video_mode = 0x49;   // BIOS data bytes at 0040h
constexpr uint16_t bda_video_info = 0x87;
constexpr uint8_t keep_memory = 0x80;       // BIOS set-mode: do not clear video memory
constexpr uint8_t text_planes = 0x03;
constexpr uint8_t screen_off = 0x20;        // SEQ 1 bit 5
}  // namespace

extern "C" {
uint8_t open_flag = 0;
uint8_t plane_mask = 0x0F;      // planes enabled for writing

// The text state recorded at the first open, given back at close.
uint8_t saved_bios_mode = 3;
uint8_t saved_video_info = 0;
struct CursorPosition { uint8_t row, column; } saved_cursor = {0, 0};
uint8_t text_save[text_bytes];  // exchanged with the text page at each first open and close
uint8_t dac_save_open[768];
uint8_t attr_save[16];
// The DAC across each BIOS mode set, which may reload it.
uint8_t dac_save_mode[768];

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

void write_dac_entry(const uint8_t rgb[3]) {
    io::out8(dac_data, rgb[0]);
    io::out8(dac_data, rgb[1]);
    io::out8(dac_data, rgb[2]);
}

// Attribute palette registers 0 to 15 from `values` (the identity when null), then
// palette access ends and the display comes back on.
void load_attribute_palette(const uint8_t* values) {
    attr_reset_toggle();
    for (uint8_t i = 0; i < 16; ++i) attr_write(i, values ? values[i] : i);
    attr_palette_access_done();
}

// The BIOS mode that setup_mode chose, with the application's DAC kept across it and
// the attribute palette as the colour indexes' identity.
void program_mode() {
    bk_read_dac(0, 256, far::own(dac_save_mode));
    board_call(BD_PROGRAM_BIOS_MODE);
    bk_write_dac(0, 256, far::own(dac_save_mode));
    load_attribute_palette(nullptr);
}

// The text state a close gives back: BIOS mode, video-information byte, cursor, DAC,
// attribute palette; the text page goes into text_save, whose contents (the graphics
// planes 0 and 1 that the last close took) return to video memory.
void record_text_state() {
    seq_write(seq::map_mask, text_planes);
    far::exchange16(FarPtr{0, far::text_buffer}, text_save, text_bytes / 2);
    saved_bios_mode = bios::get_mode(video_bios());
    saved_video_info = far::read8(far::bios_data, bda_video_info);
    const uint16_t cursor = bios::get_cursor(video_bios());
    saved_cursor.row = uint8_t(cursor >> 8);
    saved_cursor.column = uint8_t(cursor);
    bk_read_dac(0, 256, far::own(dac_save_open));
    for (uint8_t i = 0; i < 16; ++i) attr_save[i] = attr_read(i);
    // A palette read leaves the toggle at "data next": reset it, or 20h would go into
    // palette register 0Fh instead of ending the access.
    attr_reset_toggle();
    attr_palette_access_done();
}

// After the driver's BIOS mode set: the rest state and drawing allowed.
void graphics_in_force() {
    planar::establish_rest_state();
    drawing_enabled = 1;
}

}  // namespace

extern "C" {

// The low four bits of the update mask select the planes that drawing may change.
void bk_set_plane_mask(uint16_t update_mask, uint16_t) {
    plane_mask = update_mask & 0x0F;
    seq_write(seq::map_mask, plane_mask);
}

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

// DAC entry 16k + j = colour k for k >= 1, colour j for k = 0; attribute palette the
// identity.
void bk_default_palette() {
    io::out8(dac_write_index, 0);
    for (const auto& colour : default_palette16) write_dac_entry(colour);
    for (uint8_t k = 1; k < 16; ++k)
        for (uint8_t j = 0; j < 16; ++j) write_dac_entry(default_palette16[k]);
    load_attribute_palette(nullptr);
}

// Returns at the start of the next vertical retrace.
void bk_wait_retrace() {
    while (in_vertical_retrace()) {}
    while (!in_vertical_retrace()) {}
}

// Both banks of the enabled planes to colour 0 with the screen blanked: set/reset
// makes each word written clear 16 pixels in every enabled plane.
void bk_erase() {
    if (!drawing_enabled) return;
    const uint8_t clocking = seq_read(seq::clocking);
    seq_write(seq::clocking, clocking | screen_off);
    seq_write(seq::map_mask, plane_mask);
    gc_write(gc::set_reset, 0);
    gc_write(gc::enable_set_reset, 0x0F);
    gc_write(gc::bit_mask, 0xFF);
    for (uint8_t bank = 0; bank < 2; ++bank) {
        planar::select_bank(bank);
        far::fill16(FarPtr{0, display_vars.window_segment}, 0, 0x8000);
    }
    seq_write(seq::clocking, clocking);
}

uint16_t bk_set_mode(uint16_t mode) {
    board_call(BD_SETUP_MODE, mode);
    program_mode();
    graphics_in_force();
    return display_vars.mode_result;
}

// The first open after installation or a close records the text state and brings
// back the font area and the graphics planes the last close kept.
uint16_t bk_open(uint16_t mode) {
    board_call(BD_SETUP_MODE, mode);
    const bool first = !open_flag;
    if (first) record_text_state();
    program_mode();
    if (first) board_call(BD_RESTORE_FONT_AREA);
    restore_map_mask = 0x0F;
    saved_memory_mode = seq_read(seq::memory_mode);
    saved_gc_mode = gc_read(gc::mode);
    saved_gc_misc = gc_read(gc::misc);
    graphics_in_force();
    open_flag = 1;
    return display_vars.mode_result;
}

// Back to the recorded text state; the graphics font area and planes 0 and 1 are kept
// for the next open.  Without an open before, only the BIOS mode, bytes and cursor.
void bk_close() {
    const bool was_open = open_flag;
    if (was_open) board_call(BD_SAVE_FONT_AREA);
    drawing_enabled = 0;
    planar::forget_bank();
    bios::set_mode(video_bios(), saved_bios_mode | keep_memory);
    far::write8(far::bios_data, bda_video_mode, saved_bios_mode & 0x7F);
    far::write8(far::bios_data, bda_video_info, saved_video_info & 0x7F);
    bios::set_cursor(video_bios(), uint16_t(saved_cursor.row << 8 | saved_cursor.column));
    if (was_open) {
        bk_write_dac(0, 256, far::own(dac_save_open));
        load_attribute_palette(attr_save);
        far::exchange16(FarPtr{0, far::text_buffer}, text_save, text_bytes / 2);
    }
    restore_map_mask = text_planes;
    open_flag = 0;
}
}

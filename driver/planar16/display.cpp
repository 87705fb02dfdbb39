// The 16-colour back end's display control: taking the display over from the text
// screen and giving it back with the attribute palette, mode changes that keep the
// palette, the erase, the default palette and the plane mask.
#include "backends/display.h"
#include "gateway/backend.h"
#include "install/display_vars.h"
#include "planar16/blocks.h"
#include "planar16/frame.h"

using namespace vga;

namespace {
constexpr uint8_t text_planes = 0x03;
constexpr uint8_t screen_off = 0x20;        // SEQ 1 bit 5
}  // namespace

extern "C" {
uint8_t plane_mask = 0x0F;      // planes enabled for writing
uint8_t attr_save[16];          // the attribute palette found at the first open
}

namespace {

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
    display::program_bios_mode();
    load_attribute_palette(nullptr);
}

// The text state a close gives back, with the attribute palette; the text page is
// read through the text planes.
void record_text_state() {
    seq_write(seq::map_mask, text_planes);
    display::record_text_state();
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
    save_count = 0;
}

}  // namespace

extern "C" {

// The low four bits of the update mask select the planes that drawing may change.  The
// Map Mask gets it only while a graphics mode of the driver is in force: under the text
// screen it would let text written to the text buffer reach the font plane; the mode set
// at open and mode change applies the recorded mask.
void bk_set_plane_mask(uint16_t update_mask, uint16_t) {
    plane_mask = update_mask & 0x0F;
    if (drawing_enabled) seq_write(seq::map_mask, plane_mask);
}

// DAC entry 16k + j = colour k for k >= 1, colour j for k = 0; attribute palette the
// identity.
void bk_default_palette() {
    display::load_default_dac();
    load_attribute_palette(nullptr);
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
    display::record_graphics_modes();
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
    display::give_back_text_mode();
    if (was_open) {
        load_attribute_palette(attr_save);
        display::give_back_text_screen();
    }
    restore_map_mask = text_planes;
    open_flag = 0;
}
}

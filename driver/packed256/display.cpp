// The 256-colour back end's display control: taking the display over from the text
// screen and giving it back, mode changes that keep the palette, the erase, the
// default palette and the plane mask.  No attribute-palette work: in these modes the
// pixel value goes to the DAC unchanged.
#include "gateway/backend.h"
#include "packed256/frame.h"
#include "packed256/images.h"

using namespace vga;

namespace {
constexpr uint8_t text_planes = 0x03;
constexpr uint8_t screen_off = 0x20;        // SEQ 1 bit 5
constexpr uint16_t bank_words = 0x8000;

// After the driver's BIOS mode set (and the font-area copy of a first open): the rest
// state and drawing allowed.
void graphics_in_force() {
    packed::establish_rest_state();
    drawing_enabled = 1;
}
}  // namespace

extern "C" {
uint8_t plane_mask = 0xFF;

// The update mask becomes the graphics controller's bit mask, all eight bits, but only
// while a graphics mode of the driver is in force: under the text screen a partial Bit
// Mask would keep bits from the latches in every text byte written; the mode set at open
// and mode change applies the recorded mask.
void bk_set_plane_mask(uint16_t update_mask, uint16_t) {
    plane_mask = uint8_t(update_mask);
    if (drawing_enabled) gc_write(gc::bit_mask, plane_mask);
}

// A pixel value whose high four bits are k >= 1 shows colour k, one below 16 the
// colour of its low four bits.
void bk_default_palette() { display::load_default_dac(); }

// Every bank up to the one holding the saved font area to colour 0, with the screen
// blanked.  Under a partial plane mask each word is read before it is written, so
// that the masked bits keep the screen's value.
void bk_erase() {
    if (!drawing_enabled) return;
    const uint8_t clocking = seq_read(seq::clocking);
    seq_write(seq::clocking, clocking | screen_off);
    const packed::RunChoice zeros = packed::choose_run(16, 0, 4, true);
    for (uint16_t bank = 0; bank <= display_vars.save_bank; ++bank) {
        packed::select_bank(uint8_t(bank));
        if (plane_mask == 0xFF) {
            far::fill16(FarPtr{0, display_vars.window_segment}, 0, bank_words);
        } else {
            packed::run_job.source = 0;   // mix 16 ignores its sources
            packed::fill_run(zeros, uint32_t(bank) << 16, 0x8000, 2, 0x8000);
        }
    }
    seq_write(seq::clocking, clocking);
}

uint16_t bk_set_mode(uint16_t mode) {
    board_call(BD_SETUP_MODE, mode);
    packed::forget_image_buffers();
    display::program_bios_mode();
    graphics_in_force();
    packed::select_bank(0);
    return display_vars.mode_result;
}

// The first open after installation or a close records the text state and brings
// back the font area the last close kept.
uint16_t bk_open(uint16_t mode) {
    board_call(BD_SETUP_MODE, mode);
    packed::forget_image_buffers();
    packed::select_bank(0);
    const bool first = !open_flag;
    if (first) display::record_text_state();
    display::program_bios_mode();
    if (first) board_call(BD_RESTORE_FONT_AREA);
    display::record_graphics_modes();
    graphics_in_force();
    open_flag = 1;
    return display_vars.mode_result;
}

// Back to the recorded text state; the font area is kept for the next open.  Its copy
// writes the window, so the Bit Mask lets every bit through first.  Without an open
// before, only the BIOS mode, bytes and cursor.
void bk_close() {
    const bool was_open = open_flag;
    if (was_open) {
        gc_write(gc::bit_mask, 0xFF);
        board_call(BD_SAVE_FONT_AREA);
    }
    drawing_enabled = 0;
    packed::forget_bank();
    display::give_back_text_mode();
    if (was_open) display::give_back_text_screen();
    restore_map_mask = text_planes;
    open_flag = 0;
}
}

// The 16-colour frame buffer: how a pixel becomes a byte and a bit in the banked
// 64 KB window, the bank switching, the graphics-controller set-ups of the write
// techniques, the register rest state and the reduction of mixes to what the planar
// hardware can do.  Every 16-colour rasteriser stands on this layer.
//
// Rest state between operations (each operation leaves it so on every way out):
// GC 3 = 00h (replace), GC 4 = 00h, GC 5 write mode 0 / read mode 0, SEQ 2 =
// plane_mask, and the bank register agrees with display_vars.current_bank.
#pragma once
#include <cstdint>

#include "backends/display.h"
#include "install/display_vars.h"
#include "planar16/jobs.h"
#include "platform/vga.h"

extern "C" {
extern uint8_t plane_mask;          // planes drawing may change (low 4 bits of HSBP's mask)
}

namespace planar {

// Bank n at the window for reading and writing (board routine 0; no port write when
// it is already there).
inline __attribute__((always_inline)) void select_bank(uint8_t bank) { board_call(BD_SELECT_BANK, bank); }
// With separate read and write banks (board_caps bit 0): each alone, only when it
// changes; the recorded bank is forgotten.
inline void select_read_bank(uint8_t bank) {
    if (display_vars.read_bank_cache != bank) board_call(BD_SELECT_READ_BANK, bank);
}
inline void select_write_bank(uint8_t bank) {
    if (display_vars.write_bank_cache != bank) board_call(BD_SELECT_WRITE_BANK, bank);
}
// Forgets the recorded bank, so that the next select_bank writes the bank register.
inline void forget_bank() {
    display_vars.current_bank = 0xFF;
    display_vars.read_bank_cache = 0xFF;
    display_vars.write_bank_cache = 0xFF;
}
// After a BIOS mode set (bank register 0, Map Mask 0Fh, Bit Mask FFh): the rest
// state again, with no bank recorded.
void establish_rest_state();

inline uint16_t pitch() { return display_vars.bytes_per_line; }

// Byte address of pixel (x, y): bank and window offset of y * pitch + x / 8.
struct PixelAddress {
    uint8_t bank;
    uint16_t offset;
};
inline PixelAddress pixel_address(int16_t x, int16_t y) {
    const uint32_t linear = uint32_t(uint16_t(y)) * pitch() + (uint16_t(x) >> 3);
    return PixelAddress{uint8_t(linear >> 16), uint16_t(linear)};
}
inline uint8_t pixel_mask(int16_t x) { return uint8_t(0x80 >> (x & 7)); }

// Write technique set-ups.
// Masked colour (write mode 3, read mode 1): returns the GC mode of the rest state,
// which the caller writes back when it ends.
uint8_t gc_setup_masked_colour(uint8_t colour);
// The masked-colour set-up for the life of a scope: the GC mode found goes back when
// the scope ends, on every way out of it.
class MaskedColourScope {
public:
    explicit MaskedColourScope(uint8_t colour) : mode_(gc_setup_masked_colour(colour)) {}
    ~MaskedColourScope() { vga::gc_write(vga::gc::mode, mode_); }
    MaskedColourScope(const MaskedColourScope&) = delete;
    MaskedColourScope& operator=(const MaskedColourScope&) = delete;

private:
    uint8_t mode_;
};
// The masked-colour set-up kept through a batch (bk_batch_begin to bk_batch_end):
// write mode 3, read mode 1, Set/Reset = `colour`, GC 3 = `function`, Enable Set/Reset
// 0Fh, the Bit Mask FFh, Colour Don't Care 0.  masked_setup makes it or rewrites what
// differs; masked_done ends it unless a batch is on; masked_end ends it now (the rest
// state again).  gc_setup_masked_colour and the other set-ups end it first.
struct MaskedSetup {
    bool batched, active;   // `active` at byte 1: glyph_rows.S tests it
    uint8_t colour, function;   // `colour` at byte 2: marker_rows.S keeps it
    uint8_t mode;   // GC 5 as found
};
}  // namespace planar
extern "C" planar::MaskedSetup masked_setup_state;
extern "C" void end_masked_setup();   // masked_end for the assembly entries
namespace planar {
inline MaskedSetup& masked = masked_setup_state;
void masked_change(uint8_t colour, uint8_t function);   // masked_setup's register writes
inline __attribute__((always_inline)) void masked_setup(uint8_t colour, uint8_t function) {
    if (!masked.active || masked.colour != colour || masked.function != function) masked_change(colour, function);
}
void masked_end();
inline __attribute__((always_inline)) void masked_done() {
    if (!masked.batched) masked_end();
}
// Set/reset with the Bit Mask (write mode 0): the Bit Mask is left selected.
void gc_setup_set_reset(uint8_t colour);
// Plain CPU writes to the enabled planes.
void gc_reset_plain();
// The sequencer and graphics-controller modes saved at open, then the rest state's
// Read Map Select.
void vga_restore_planar();

// A mix and comparison reduced to one hardware function and colour, or to nothing.
struct PlanarMix {
    bool draw;
    uint8_t function;   // GC 3 value
    uint8_t colour;
};
// `lines` gives mix 26 (NOT destination) its XOR with all ones; other rasterisers
// treat it as overpaint.
PlanarMix planar_mix(uint8_t cmp_function, uint8_t mix, uint8_t colour, bool lines = false);

}  // namespace planar

extern "C" {
// Block transfers and the mixed bit-map glyph: function select and source inversion
// by internal mix code.
extern const uint8_t mix_function_select[32];
extern const uint8_t mix_invert_source[32];
}

// The 16-colour frame-buffer layer: write-technique set-ups, the rest state and the
// mix reduction.
#include "planar16/frame.h"

#include "gateway/paint.h"

extern "C" {

// Indexed by mix & 0x1F; a 0 entry is replace. Entries 1 and 23 give OR, 4 and 22 XOR, 17 AND.
const uint8_t mix_function_select[32] = {
    0, vga::fn::or_, 0, 0, vga::fn::xor_, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, vga::fn::and_, 0, 0, 0, 0, vga::fn::xor_, vga::fn::or_, 0, 0, 0, 0, 0, 0, 0, 0,
};
// FFh complements the source before it is stored. Each such entry (20, 24, 28 to 30) has replace
// in the table above, so mix 20 stores the inverted source.
const uint8_t mix_invert_source[32] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,
};
}

namespace planar {

using namespace vga;

void establish_rest_state() {
    forget_bank();
    seq_write(seq::map_mask, plane_mask);
    gc_write(gc::rotate, fn::replace);
    gc_write(gc::read_map, 0);
}

void masked_change(uint8_t colour, uint8_t function) {
    if (!masked.active) {
        // `active` must still be false here: the set-up calls masked_end, which would otherwise
        // write back an old mode.
        masked.mode = gc_setup_masked_colour(colour);
        gc_write(gc::rotate, function);
        masked.active = true;
    } else {
        // masked_setup only knows that something differs, so each register is compared by itself.
        if (masked.colour != colour) gc_write(gc::set_reset, colour);
        if (masked.function != function) gc_write(gc::rotate, function);
    }
    masked.colour = colour;
    masked.function = function;
}

void masked_end() {
    // Every set-up can call this first at no cost in port writes when nothing is active.
    if (!masked.active) return;
    masked.active = false;
    gc_write(gc::rotate, fn::replace);
    gc_write(gc::mode, masked.mode);
}

uint8_t gc_setup_masked_colour(uint8_t colour) {
    masked_end();
    gc_write(gc::set_reset, colour);
    gc_write(gc::enable_set_reset, 0x0F);
    gc_write(gc::bit_mask, 0xFF);
    gc_write(gc::dont_care, 0x00);
    // GC 5 as the rest state has it (write mode 0, read mode 0, the other bits as the
    // open found them): known, so not read back.
    const uint8_t mode = uint8_t(saved_gc_mode & 0xF4);
    // Bits 0 and 1 choose write mode 3 and bit 3 read mode 1: a saved 10h gives 10h to return and
    // 1Bh to write.
    gc_write(gc::mode, uint8_t(mode | 0x0B));
    return mode;
}

void gc_setup_set_reset(uint8_t colour) {
    masked_end();
    seq_write(seq::map_mask, plane_mask);
    gc_write(gc::set_reset, colour);
    gc_write(gc::enable_set_reset, 0x0F);
    gc_select(gc::bit_mask);
}

void gc_reset_plain() {
    masked_end();
    gc_write(gc::enable_set_reset, 0x00);
    gc_write(gc::rotate, fn::replace);
    gc_write(gc::read_map, 0);
    gc_write(gc::bit_mask, 0xFF);
    seq_write(seq::map_mask, plane_mask);
}

void vga_restore_planar() {
    // The sequencer is held in synchronous reset while its memory mode changes; 03h lets it run
    // again.
    seq_write(seq::reset, 0x01);
    seq_write(seq::memory_mode, saved_memory_mode);
    seq_write(seq::map_mask, restore_map_mask);
    seq_write(seq::reset, 0x03);
    gc_write(gc::misc, saved_gc_misc);
    gc_write(gc::mode, saved_gc_mode);
    // The read leaves Read Map Select indexed, so the data write after it clears that register.
    gc_read(gc::read_map);
    gc_data(0x00);
}

PlanarMix planar_mix(uint8_t cmp_function, uint8_t mix, uint8_t colour, bool lines) {
    cmp_function &= 7;
    if (cmp_function == compare::always) return {false, 0, 0};
    // Any comparison left here overrides the mix: even leave_alone then draws as replace.
    if (cmp_function != compare::none) return {true, fn::replace, colour};
    switch (mix & 0x1F) {
        case mix_code::leave_alone: return {false, 0, 0};
        case mix_code::zero: return {true, fn::replace, 0x00};
        case mix_code::ones: return {true, fn::replace, 0xFF};
        case mix_code::and_: return {true, fn::and_, colour};
        case mix_code::or_: return {true, fn::or_, colour};
        case mix_code::xor_: return {true, fn::xor_, colour};
        case mix_code::invert: return lines ? PlanarMix{true, fn::xor_, 0xFF} : PlanarMix{true, fn::replace, colour};
        default: return {true, fn::replace, colour};
    }
}

}  // namespace planar

extern "C" {
planar::MaskedSetup masked_setup_state;
void end_masked_setup() { planar::masked_end(); }
void bk_batch_begin() { planar::masked.batched = true; }
// A single flag holds the state, so batches do not nest: an inner end also closes the outer one's
// set-up.
void bk_batch_end() {
    planar::masked.batched = false;
    planar::masked_end();
}
}

// The VGA and board model: video memory behind the CPU window, latches, read and write modes.
//
// Memory is kept as one 32-bit word per plane offset (byte k = plane k), the same shape as
// the four latches, so each write mode is a few operations on a word.
//
// Addressing of a window access (offset w inside the window selected by GC 06h):
//  - The bank register applies to the windows at A0000h (map 1, 64 KB, and map 0,
//    128 KB; not to the text maps at B0000h and B8000h): the write bank (low nibble) for
//    writes, the read bank (high nibble) for reads; linear L = bank * 64 KB + w.
//  - Outside chain-4 a plane is addressed with the CPU's low 16 address bits: the upper
//    64 KB of map 0 repeat the lower 64 KB.  In chain-4 they run on into the next bank.
//  - Chain-4 (sequencer 04h bit 3): plane L mod 4, plane offset L / 4.  With 16 banks of
//    64 KB this reaches the whole of a 1 MB board.
//  - Odd/even (sequencer 04h bit 2 clear for writes, GC 05h bit 4 for reads): even
//    addresses go to planes 0 and 2, odd ones to 1 and 3, at plane offset L with bit 0 clear.
//  - Planar: all planes of the map mask at plane offset L.
//  The plane offset wraps at 256 KB, the plane size of the largest board: in planar modes
//  banks 4 to 15 therefore address the same memory as banks 0 to 3.  A plane offset at or
//  beyond the installed plane size reaches nothing: writes are lost and reads give FFh.
//
// A VESA board has no bank register: in its VESA modes the window base (position x
// granularity) takes the place of bank * 64 KB: with one window A's, with two the
// reading window's for reads and the writing window's for writes; in the standard modes (12h, 03h) the windows are
// ignored, so every plane shows its first 64 KB at A000h.  Its plane offsets wrap at
// 512 KB (a 2 MB board).
#include <array>
#include <bit>

#include "pcsim/vga/vga.h"

namespace pcsim::vga {

namespace {

constexpr uint32_t max_plane_bytes = 256 * 1024;
constexpr uint32_t max_vesa_plane_bytes = 512 * 1024;

constexpr uint32_t replicate(uint8_t b) { return uint32_t(b) * 0x01010101u; }

// A 4-bit plane set as a word with FFh in each selected plane's byte (a table: every
// byte the CPU writes goes through here).
constexpr std::array<uint32_t, 16> plane_words = [] {
    std::array<uint32_t, 16> t{};
    for (int n = 0; n < 16; ++n)
        for (int p = 0; p < 4; ++p)
            if (n & (1 << p)) t[n] |= 0xFFu << (8 * p);
    return t;
}();
constexpr uint32_t expand_planes(uint8_t nibble) { return plane_words[nibble & 0x0F]; }

}  // namespace

Vga::Target Vga::decode(uint32_t address, bool for_write) const {
    Target t;
    uint8_t map = (gc_[gc_misc] >> 2) & 3;
    static constexpr uint32_t base[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
    static constexpr uint32_t size[4] = {0x20000, 0x10000, 0x8000, 0x8000};
    if (address < base[map] || address >= base[map] + size[map]) return t;
    t.mapped = true;
    uint32_t w = address - base[map];
    bool chain4 = seq_[seq_memory_mode] & memory_mode_chain4;
    if (map == 0 && !chain4) w &= 0xFFFF;  // the upper 64 KB of map 0 repeat the lower
    uint32_t window_start = 0;
    if (map > 1) {
        // the text maps have no banks
    } else if (board_.is_vesa()) {
        if (windows_enabled_) window_start = window_base(for_write ? board_.write_window() : board_.read_window());
    } else {
        window_start = uint32_t(for_write ? (bank_ & 0x0F) : (bank_ >> 4)) << 16;
    }
    uint32_t linear = window_start + w;
    uint8_t map_mask = seq_[seq_map_mask] & 0x0F;
    bool odd_even = for_write ? !(seq_[seq_memory_mode] & memory_mode_no_odd_even)
                              : (gc_[gc_mode] & gc_mode_odd_even);
    if (chain4) {
        int p = int(linear & 3);
        t.offset = linear >> 2;
        t.planes = map_mask & (1 << p);
        t.read_plane = p;
    } else if (odd_even) {
        int odd = int(linear & 1);
        t.offset = linear & ~1u;
        t.planes = map_mask & (odd ? 0x0A : 0x05);
        t.read_plane = (gc_[gc_read_map] & 2) | odd;
    } else {
        t.offset = linear;
        t.planes = map_mask;
        t.read_plane = gc_[gc_read_map] & 3;
    }
    t.offset &= (board_.is_vesa() ? max_vesa_plane_bytes : max_plane_bytes) - 1;
    t.present = t.offset < vram_.size();
    return t;
}

// ---- Reads: every read loads all four latches; the read mode picks what the CPU sees ----

uint32_t Vga::load_latches(const Target& t) {
    latch_ = t.present ? vram_[t.offset] : 0xFFFFFFFFu;
    return latch_;
}

// Read mode 0: the byte of one plane (read map select, or the plane the address chose).
uint8_t Vga::read_mode0(const Target& t) const { return uint8_t(latch_ >> (8 * t.read_plane)); }

// Read mode 1: bit i is 1 where pixel i matches the colour compare register in every
// plane that colour don't care includes (so don't care 0 reads FFh).
uint8_t Vga::read_mode1() const {
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if (!(gc_[gc_colour_dont_care] & (1 << p))) continue;
        uint8_t plane_byte = uint8_t(latch_ >> (8 * p));
        uint8_t colour = (gc_[gc_colour_compare] & (1 << p)) ? 0xFF : 0x00;
        result &= uint8_t(~(plane_byte ^ colour));
    }
    return result;
}

uint8_t Vga::read_byte(uint32_t address) {
    Target t = decode(address, false);
    if (!t.mapped) return 0xFF;
    load_latches(t);
    return (gc_[gc_mode] & gc_mode_read_mode1) ? read_mode1() : read_mode0(t);
}

// ---- Writes: one function per write mode, then the function select and the bit mask ----

uint32_t Vga::apply_function(uint32_t data) const {
    switch ((gc_[gc_data_rotate] >> 3) & 3) {
    case function_and: return data & latch_;
    case function_or: return data | latch_;
    case function_xor: return data ^ latch_;
    default: return data;
    }
}

uint32_t Vga::apply_bit_mask(uint32_t data, uint8_t mask) const {
    uint32_t m = replicate(mask);
    return (data & m) | (latch_ & ~m);
}

// Write mode 0: the rotated CPU byte, or the set/reset bit in planes where it is enabled.
uint32_t Vga::write_mode0(uint8_t cpu) const {
    uint8_t rotated = std::rotr(cpu, gc_[gc_data_rotate] & 7);
    uint32_t sr_planes = expand_planes(gc_[gc_enable_set_reset]);
    uint32_t data = (replicate(rotated) & ~sr_planes) | (expand_planes(gc_[gc_set_reset]) & sr_planes);
    return apply_bit_mask(apply_function(data), gc_[gc_bit_mask]);
}

// Write mode 1: the latches as they are.
uint32_t Vga::write_mode1() const { return latch_; }

// Write mode 2: bit k of the CPU byte fills plane k.
uint32_t Vga::write_mode2(uint8_t cpu) const {
    return apply_bit_mask(apply_function(expand_planes(cpu)), gc_[gc_bit_mask]);
}

// Write mode 3: the set/reset colour, under a mask of the rotated CPU byte AND the bit mask.
uint32_t Vga::write_mode3(uint8_t cpu) const {
    uint8_t rotated = std::rotr(cpu, gc_[gc_data_rotate] & 7);
    return apply_bit_mask(apply_function(expand_planes(gc_[gc_set_reset])), rotated & gc_[gc_bit_mask]);
}

void Vga::write_byte(uint32_t address, uint8_t value) {
    Target t = decode(address, true);
    if (!t.mapped || !t.present) return;
    uint32_t data = 0;
    switch (gc_[gc_mode] & 3) {
    case 0: data = write_mode0(value); break;
    case 1: data = write_mode1(); break;
    case 2: data = write_mode2(value); break;
    case 3: data = write_mode3(value); break;
    }
    uint32_t planes = expand_planes(t.planes);
    vram_[t.offset] = (vram_[t.offset] & ~planes) | (data & planes);
}

// Multi-byte CPU accesses are byte accesses at ascending addresses.
uint32_t Vga::read(uint32_t address, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t(read_byte(address + i)) << (8 * i);
    return v;
}

void Vga::write(uint32_t address, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) write_byte(address + i, uint8_t(value >> (8 * i)));
}

// ---- Direct plane access for the BIOS, screenshots and tests ----

uint8_t Vga::plane(int p, uint32_t offset) const {
    return offset < vram_.size() ? uint8_t(vram_[offset] >> (8 * (p & 3))) : 0xFF;
}

void Vga::set_plane(int p, uint32_t offset, uint8_t v) {
    if (offset >= vram_.size()) return;
    int s = 8 * (p & 3);
    vram_[offset] = (vram_[offset] & ~(0xFFu << s)) | (uint32_t(v) << s);
}

void Vga::clear_memory(uint32_t word) { std::fill(vram_.begin(), vram_.end(), word); }

}  // namespace pcsim::vga

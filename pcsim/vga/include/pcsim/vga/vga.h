// The VGA and board model: registers, four-plane video memory with latches and banks
// (or the windows of a VESA board), DAC.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pcsim/device.h"
#include "pcsim/vga/board.h"
#include "pcsim/vga/ports.h"

namespace pcsim::vga {

// Where the CPU's A0000h-BFFFFh accesses land, as chosen by GC 06h.
inline constexpr uint32_t window_a000 = 0xA0000;
inline constexpr uint32_t window_b800 = 0xB8000;

// Vertical retrace timing in instructions: a frame lasts frame_instructions, of which the
// last retrace_instructions are the vertical retrace (status bit 3 set).
inline constexpr uint64_t frame_instructions = 20000;
inline constexpr uint64_t retrace_instructions = 1500;
inline constexpr uint64_t line_instructions = 40;      // horizontal period for status bit 0

class Vga : public PortDevice, public MemoryDevice {
public:
    explicit Vga(const BoardConfig& board = {}, InstructionClock clock = {});

    // ---- PortDevice ----
    bool claims(uint16_t port) const override;
    uint32_t in(uint16_t port, int size) override;
    void out(uint16_t port, int size, uint32_t value) override;

    // ---- MemoryDevice (A0000h-BFFFFh) ----
    uint32_t read(uint32_t address, int size) override;
    void write(uint32_t address, int size, uint32_t value) override;

    uint8_t read_byte(uint32_t address);
    void write_byte(uint32_t address, uint8_t value);

    // ---- Direct register access (tests, video BIOS, screenshots) ----
    uint8_t seq(uint8_t index) const { return seq_[index & 7]; }
    uint8_t gc(uint8_t index) const { return gc_[index & 15]; }
    uint8_t crtc(uint8_t index) const { return crtc_[index]; }
    uint8_t attr(uint8_t index) const { return index < attr_count ? attr_[index] : 0; }
    void set_seq(uint8_t index, uint8_t v) { seq_[index & 7] = v; }
    void set_gc(uint8_t index, uint8_t v) { gc_[index & 15] = v; }
    void set_crtc(uint8_t index, uint8_t v);
    void set_attr(uint8_t index, uint8_t v) { if (index < attr_count) attr_[index] = v; }
    uint8_t misc_output() const { return misc_; }
    void set_misc_output(uint8_t v) { misc_ = v; }
    uint8_t bank_register() const { return bank_; }
    void set_bank_register(uint8_t v) { bank_ = v; }

    // ---- VESA board windows (window 0 = A, 1 = B) ----
    // Position of a window in granularity units (ports 3DCh and 3DEh), and the byte of
    // video memory it starts at.  On one window, A serves reads and writes; on two, A
    // reads and B writes (or the other way round, VesaConfig::reads_through_b).
    uint16_t window_position(int window) const { return window_position_[window & 1]; }
    void set_window_position(int window, uint16_t position) { window_position_[window & 1] = position; }
    uint32_t window_base(int window) const { return uint32_t(window_position(window)) * board_.vesa.granularity_kb * 1024; }
    // Whether CPU accesses at A000h go through the window positions: on in the VESA modes
    // (the BIOS's mode set turns it on), off in the standard VGA modes, which use the
    // first 64 KB of each plane whatever the windows say.
    bool windows_enabled() const { return windows_enabled_; }
    void enable_windows(bool on) { windows_enabled_ = on; }
    uint8_t pel_mask() const { return pel_mask_; }
    bool palette_access_done() const { return attr_index_ & attr_palette_access; }
    void set_palette_access_done(bool on) { attr_index_ = on ? (attr_index_ | attr_palette_access) : (attr_index_ & ~attr_palette_access); }
    uint8_t hercules_compat() const { return port_3bf_; }
    uint8_t mode_control() const { return port_3d8_; }
    uint32_t latches() const { return latch_; }

    // DAC entries as 6-bit red, green, blue.
    struct Rgb { uint8_t r = 0, g = 0, b = 0; };
    const Rgb& dac(int index) const { return dac_[index & 0xFF]; }
    void set_dac(int index, Rgb c) { dac_[index & 0xFF] = {uint8_t(c.r & 63), uint8_t(c.g & 63), uint8_t(c.b & 63)}; }

    // Video memory as plane-indexed words: byte k of word i is byte i of plane k.
    uint32_t plane_bytes() const { return uint32_t(vram_.size()); }
    uint8_t plane(int p, uint32_t offset) const;
    void set_plane(int p, uint32_t offset, uint8_t v);
    void clear_memory(uint32_t word = 0);
    // All of video memory in that form, for fast comparisons.
    const std::vector<uint32_t>& memory_words() const { return vram_; }

    const BoardConfig& board() const { return board_; }
    bool retrace_active();  // the vertical-retrace bit as a read of 3DAh now would see it

private:
    // Plane offset of a window access, or none when it falls outside the mapped window.
    struct Target { bool mapped = false; bool present = false; uint32_t offset = 0; uint8_t planes = 0; int read_plane = 0; };
    Target decode(uint32_t address, bool for_write) const;

    uint32_t load_latches(const Target& t);
    uint8_t read_mode0(const Target& t) const;
    uint8_t read_mode1() const;
    uint32_t write_mode0(uint8_t cpu) const;
    uint32_t write_mode1() const;
    uint32_t write_mode2(uint8_t cpu) const;
    uint32_t write_mode3(uint8_t cpu) const;
    uint32_t apply_function(uint32_t data) const;
    uint32_t apply_bit_mask(uint32_t data, uint8_t mask) const;

    bool is_window_port(uint16_t port) const;
    uint8_t in_byte(uint16_t port);
    void out_byte(uint16_t port, uint8_t value);
    void attr_write(uint8_t value);
    uint8_t status_read();
    uint64_t now();

    BoardConfig board_;
    InstructionClock clock_;
    uint64_t status_reads_ = 0;

    std::vector<uint32_t> vram_;
    uint32_t latch_ = 0;

    std::array<uint8_t, seq_count> seq_{};
    std::array<uint8_t, gc_count> gc_{};
    std::array<uint8_t, 256> crtc_{};
    std::array<uint8_t, attr_count> attr_{};
    uint8_t seq_index_ = 0, gc_index_ = 0, crtc_index_ = 0;
    uint8_t attr_index_ = 0;      // bits 4-0 index, bit 5 palette access done
    bool attr_flip_data_ = false;  // false: next 3C0h write is an index
    uint8_t misc_ = 0;
    uint8_t bank_ = 0;
    std::array<uint16_t, 2> window_position_{};
    bool windows_enabled_ = false;
    uint8_t port_3bf_ = 0, port_3d8_ = 0, port_3b8_ = 0;

    std::array<Rgb, 256> dac_{};
    uint8_t pel_mask_ = 0xFF;
    uint8_t dac_read_index_ = 0, dac_write_index_ = 0;
    int dac_read_component_ = 0, dac_write_component_ = 0;
    uint8_t dac_state_ = 0;       // 00h after a write-index set, 03h after a read-index set
    uint8_t dac_pending_[3]{};
};

}  // namespace pcsim::vga

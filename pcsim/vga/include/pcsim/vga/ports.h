// Named VGA and board ports, register indexes and bits used by the model and the video BIOS.
#pragma once

#include <cstdint>

namespace pcsim::vga {

// ---- I/O ports ----
inline constexpr uint16_t port_attr_index_data = 0x3C0;  // attribute controller: index/data (write)
inline constexpr uint16_t port_attr_read = 0x3C1;        // attribute controller: data read
inline constexpr uint16_t port_misc_write = 0x3C2;       // miscellaneous output (write)
inline constexpr uint16_t port_seq_index = 0x3C4;
inline constexpr uint16_t port_seq_data = 0x3C5;
inline constexpr uint16_t port_pel_mask = 0x3C6;
inline constexpr uint16_t port_dac_read_index = 0x3C7;   // write: read index; read: DAC state
inline constexpr uint16_t port_dac_write_index = 0x3C8;
inline constexpr uint16_t port_dac_data = 0x3C9;
inline constexpr uint16_t port_misc_read = 0x3CC;        // miscellaneous output (read back)
inline constexpr uint16_t port_bank = 0x3CD;             // board: write bank low nibble, read bank high
inline constexpr uint16_t port_gc_index = 0x3CE;
inline constexpr uint16_t port_gc_data = 0x3CF;
inline constexpr uint16_t port_crtc_index = 0x3D4;
inline constexpr uint16_t port_crtc_data = 0x3D5;
inline constexpr uint16_t port_mode_control = 0x3D8;     // board: extended-register enable, second key
inline constexpr uint16_t port_input_status = 0x3DA;     // input status 1 (read)
inline constexpr uint16_t port_mono_mode_control = 0x3B8;
inline constexpr uint16_t port_hercules_compat = 0x3BF;  // board: extended-register enable, first key
// VESA board: the window positions, one word each (window A at 3DCh, B at 3DEh), in units
// of the granularity.  pcsim's own ports, written by the ROM window function and the
// BIOS; no other board has them.
inline constexpr uint16_t port_window_a = 0x3DC;
inline constexpr uint16_t port_window_b = 0x3DE;

// ---- Sequencer indexes ----
inline constexpr uint8_t seq_reset = 0x00;
inline constexpr uint8_t seq_clocking_mode = 0x01;
inline constexpr uint8_t seq_map_mask = 0x02;
inline constexpr uint8_t seq_char_map_select = 0x03;
inline constexpr uint8_t seq_memory_mode = 0x04;
inline constexpr uint8_t seq_count = 8;

inline constexpr uint8_t clocking_8dot = 0x01;       // 8-dot character clock (else 9)
inline constexpr uint8_t clocking_screen_off = 0x20;
inline constexpr uint8_t memory_mode_extended = 0x02;
inline constexpr uint8_t memory_mode_no_odd_even = 0x04;
inline constexpr uint8_t memory_mode_chain4 = 0x08;

// ---- Graphics controller indexes ----
inline constexpr uint8_t gc_set_reset = 0x00;
inline constexpr uint8_t gc_enable_set_reset = 0x01;
inline constexpr uint8_t gc_colour_compare = 0x02;
inline constexpr uint8_t gc_data_rotate = 0x03;      // bits 2-0 rotate count, bits 4-3 function
inline constexpr uint8_t gc_read_map = 0x04;
inline constexpr uint8_t gc_mode = 0x05;             // bits 1-0 write mode, bit 3 read mode, bit 4 odd/even, bit 6 256-colour
inline constexpr uint8_t gc_misc = 0x06;             // bit 0 graphics, bits 3-2 memory map
inline constexpr uint8_t gc_colour_dont_care = 0x07;
inline constexpr uint8_t gc_bit_mask = 0x08;
inline constexpr uint8_t gc_count = 16;

inline constexpr uint8_t function_replace = 0, function_and = 1, function_or = 2, function_xor = 3;
inline constexpr uint8_t gc_mode_read_mode1 = 0x08;
inline constexpr uint8_t gc_mode_odd_even = 0x10;
inline constexpr uint8_t gc_mode_256 = 0x40;
inline constexpr uint8_t gc_misc_graphics = 0x01;

// ---- Attribute controller indexes ----
inline constexpr uint8_t attr_palette_count = 0x10;  // 00h-0Fh palette registers
inline constexpr uint8_t attr_mode_control = 0x10;
inline constexpr uint8_t attr_overscan = 0x11;
inline constexpr uint8_t attr_plane_enable = 0x12;
inline constexpr uint8_t attr_panning = 0x13;
inline constexpr uint8_t attr_colour_select = 0x14;
inline constexpr uint8_t attr_count = 0x15;
inline constexpr uint8_t attr_palette_access = 0x20;  // index bit: display on, palette locked

inline constexpr uint8_t attr_mode_graphics = 0x01;
inline constexpr uint8_t attr_mode_line_graphics = 0x04;
inline constexpr uint8_t attr_mode_blink = 0x08;
inline constexpr uint8_t attr_mode_8bit = 0x40;
inline constexpr uint8_t attr_mode_p54_select = 0x80;

// ---- CRTC indexes ----
inline constexpr uint8_t crtc_h_total = 0x00;
inline constexpr uint8_t crtc_h_display_end = 0x01;
inline constexpr uint8_t crtc_overflow = 0x07;
inline constexpr uint8_t crtc_max_scan_line = 0x09;
inline constexpr uint8_t crtc_cursor_start = 0x0A;   // bit 5: cursor off
inline constexpr uint8_t crtc_cursor_end = 0x0B;
inline constexpr uint8_t crtc_start_high = 0x0C;
inline constexpr uint8_t crtc_start_low = 0x0D;
inline constexpr uint8_t crtc_cursor_high = 0x0E;
inline constexpr uint8_t crtc_cursor_low = 0x0F;
inline constexpr uint8_t crtc_v_display_end = 0x12;
inline constexpr uint8_t crtc_offset = 0x13;
inline constexpr uint8_t crtc_underline = 0x14;
inline constexpr uint8_t crtc_mode_control = 0x17;
inline constexpr uint8_t crtc_ext_start = 0x33;      // board: extended start address (low 4 bits)
inline constexpr uint8_t crtc_ext_id = 0x37;         // board: video system configuration (identity, memory)

// ---- Input status 1 bits ----
inline constexpr uint8_t status_display_disabled = 0x01;
inline constexpr uint8_t status_vertical_retrace = 0x08;

}  // namespace pcsim::vga

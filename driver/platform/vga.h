// VGA registers: named ports and indexes, and one accessor per register group.  The
// back ends program the hardware through these; index and value go out with one
// 16-bit OUT where the register pair allows it.
#pragma once
#include <cstdint>

#include "platform/io.h"

namespace vga {

// Ports.
constexpr uint16_t attr_port = 0x3C0;        // attribute controller: index and data writes
constexpr uint16_t attr_data_read = 0x3C1;
constexpr uint16_t seq_port = 0x3C4;         // sequencer index (data at 3C5h)
constexpr uint16_t dac_read_index = 0x3C7;
constexpr uint16_t dac_write_index = 0x3C8;
constexpr uint16_t dac_data = 0x3C9;
constexpr uint16_t bank_port = 0x3CD;        // board bank register: read bank << 4 | write bank
constexpr uint16_t gc_port = 0x3CE;          // graphics controller index (data at 3CFh)
constexpr uint16_t input_status = 0x3DA;     // bit 3: vertical retrace; a read resets the 3C0h toggle

// Sequencer indexes.
namespace seq {
constexpr uint8_t reset = 0x00, clocking = 0x01, map_mask = 0x02, memory_mode = 0x04;
}
// Graphics-controller indexes.
namespace gc {
constexpr uint8_t set_reset = 0x00, enable_set_reset = 0x01, colour_compare = 0x02, rotate = 0x03;
constexpr uint8_t read_map = 0x04, mode = 0x05, misc = 0x06, dont_care = 0x07, bit_mask = 0x08;
}
// Function-select values of GC 3 (rotate count 0).
namespace fn {
constexpr uint8_t replace = 0x00, and_ = 0x08, or_ = 0x10, xor_ = 0x18;
}
constexpr uint8_t attr_palette_done = 0x20;  // written to 3C0h: palette access ends, display on
constexpr uint8_t status_retrace = 0x08;

inline void seq_write(uint8_t index, uint8_t value) { io::out_indexed(seq_port, index, value); }
inline uint8_t seq_read(uint8_t index) { return io::in_indexed(seq_port, index); }
inline void gc_write(uint8_t index, uint8_t value) { io::out_indexed(gc_port, index, value); }
inline uint8_t gc_read(uint8_t index) { return io::in_indexed(gc_port, index); }
// Selects a graphics-controller register, so that later changes are one byte to 3CFh.
inline void gc_select(uint8_t index) { io::out8(gc_port, index); }
inline void gc_data(uint8_t value) { io::out8(uint16_t(gc_port + 1), value); }

inline bool in_vertical_retrace() { return io::in8(input_status) & status_retrace; }
// Attribute controller: a read of the status register puts 3C0h back to "index next".
inline void attr_reset_toggle() { io::in8(input_status); }
inline void attr_write(uint8_t index, uint8_t value) {
    io::out8(attr_port, index);
    io::out8(attr_port, value);
}
inline uint8_t attr_read(uint8_t index) {
    attr_reset_toggle();
    io::out8(attr_port, index);
    return io::in8(attr_data_read);
}
inline void attr_palette_access_done() { io::out8(attr_port, attr_palette_done); }

}  // namespace vga

// Port I/O: the only place the driver executes IN and OUT.  Inline, so that code which
// must contain its own instructions (the relocatable board-driver records) can use it.
#pragma once
#include <cstdint>

namespace io {

inline uint8_t in8(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
    return v;
}
inline uint16_t in16(uint16_t port) {
    uint16_t v;
    asm volatile("inw %w1, %w0" : "=a"(v) : "Nd"(port));
    return v;
}
inline void out8(uint16_t port, uint8_t v) { asm volatile("outb %b0, %w1" : : "a"(v), "Nd"(port)); }
inline void out16(uint16_t port, uint16_t v) { asm volatile("outw %w0, %w1" : : "a"(v), "Nd"(port)); }

// Index/data register pair written with one 16-bit OUT: index in the low byte.
inline void out_indexed(uint16_t index_port, uint8_t index, uint8_t value) {
    out16(index_port, uint16_t(index | (value << 8)));
}
inline uint8_t in_indexed(uint16_t index_port, uint8_t index) {
    out8(index_port, index);
    return in8(uint16_t(index_port + 1));
}

inline void disable_interrupts() { asm volatile("cli" ::: "memory"); }
inline void enable_interrupts() { asm volatile("sti" ::: "memory"); }

}  // namespace io

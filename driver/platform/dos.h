// DOS services (INT 21h) used by the installer.  ES is saved around calls that return
// or take a segment in it, because the compiled code relies on ES = DS.
#pragma once
#include <cstdint>
#include "far.h"

namespace dos {

// Function 09h: print a '$'-terminated string of the program's own segment.
inline void print(const char* text) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x0900)), "d"(text) : "memory", "cc");
}

// The same for a string anywhere.
inline void print(FarPtr text) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x0900)), "d"(text.offset), "r"(text.segment) : "memory", "cc");
}

// Function 35h: read an interrupt vector.
inline FarPtr get_vector(uint8_t n) {
    uint16_t off, seg;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(off), "=r"(seg) : "a"(uint16_t(0x3500 | n)) : "memory", "cc");
    return FarPtr{off, seg};
}

// Function 25h: set an interrupt vector.
inline void set_vector(uint8_t n, FarPtr handler) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x2500 | n)), "d"(handler.offset), "r"(handler.segment) : "memory", "cc");
}

// Function 49h: free a memory block; the result is not examined.
inline void free_block(uint16_t segment) {
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                 : : "a"(uint16_t(0x4900)), "r"(segment) : "memory", "cc");
}

// Function 48h: allocate a memory block of `paragraphs`; its segment, 0 when there is
// no block that large.
inline uint16_t allocate(uint16_t paragraphs) {
    uint16_t ax = 0x4800, bx = paragraphs;
    uint8_t carry;
    asm volatile("int $0x21\n\tsetc %b0" : "=q"(carry), "+a"(ax), "+b"(bx) : : "memory", "cc");
    return carry ? 0 : ax;
}

// Function 4Ah: resize the memory block at `segment`; the result is not examined.
inline void resize_block(uint16_t segment, uint16_t paragraphs) {
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                 : : "a"(uint16_t(0x4A00)), "r"(segment), "b"(paragraphs) : "memory", "cc");
}

// Function 48h asked for more than there can be: the size of the largest free block
// that the current strategy would hand out, in paragraphs.
inline uint16_t largest_free_block() {
    uint16_t ax = 0x4800, bx = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "memory", "cc");
    return bx;
}

// Function 58h: the allocation strategy (00h first fit, 01h best fit, 02h last fit; 40h
// added: upper memory only, 80h: upper memory first) and the upper-memory link.
inline uint16_t allocation_strategy() {
    uint16_t ax = 0x5800;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    return ax;
}
inline void set_allocation_strategy(uint16_t strategy) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x5801)), "b"(strategy) : "memory", "cc");
}
inline uint8_t upper_memory_link() {
    uint16_t ax = 0x5802;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    return uint8_t(ax);
}
// Links upper memory into the chain (1) or unlinks it (0); false when the system has no
// upper memory.
inline bool set_upper_memory_link(uint16_t linked) {
    uint16_t ax = 0x5803;
    uint8_t carry;
    asm volatile("int $0x21\n\tsetc %b0" : "=q"(carry), "+a"(ax) : "b"(linked) : "memory", "cc");
    return !carry;
}

// Function 31h: terminate, keeping `paragraphs` of the program's block resident.
[[noreturn]] inline void keep(uint16_t paragraphs, uint8_t code) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x3100 | code)), "d"(paragraphs) : "memory");
    __builtin_unreachable();
}

// Function 4400h on handle 0: whether standard input is the console device (the
// keyboard) rather than a file or another device.
inline bool input_is_console() {
    uint16_t ax = 0x4400, dx = 0;
    uint8_t carry;
    asm volatile("int $0x21\n\tsetc %b0" : "=q"(carry), "+a"(ax), "=d"(dx) : "b"(uint16_t(0)) : "memory", "cc");
    return !carry && (dx & 0x81) == 0x81;  // a device, and the console's input
}

// Function 4Ch: terminate with a return code.
[[noreturn]] inline void exit(uint8_t code) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | code)) : "memory");
    __builtin_unreachable();
}

}  // namespace dos

namespace dos {

// INT 7Fh AX = 0105h, the AI query, with the carry flag set beforehand so that a
// handler which returns without answering is not taken for a copy of the driver.
struct AiQuery {
    bool carry;
    FarPtr entry_table;  // CX:DX when carry is clear
};
inline AiQuery query_ai() {
    uint16_t cx = 0, dx = 0;
    uint8_t carry;
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\tpushw %%bp\n\t"
        "stc\n\tint $0x7F\n\t"
        "popw %%bp\n\tpopw %%es\n\tpopw %%ds\n\t"
        "setc %b0"
        : "=q"(carry), "+c"(cx), "+d"(dx)
        : "a"(uint16_t(0x0105))
        : "ebx", "esi", "edi", "memory", "cc");
    return AiQuery{carry != 0, FarPtr{dx, cx}};
}

}  // namespace dos

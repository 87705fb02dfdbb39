// Far memory: every access outside the program's own segment (the caller's blocks and
// buffers, video memory, the BIOS data area, the vector table) goes through these
// helpers.  They load FS and never touch DS, ES or SS, which the compiled code relies on.
#pragma once
#include <cstdint>

// A real-mode far pointer as it lies in memory: offset word, then segment word.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
    bool is_null() const { return offset == 0 && segment == 0; }
    FarPtr operator+(uint16_t n) const { return FarPtr{uint16_t(offset + n), segment}; }
};

namespace far {

// Segments of the fixed address spaces.
constexpr uint16_t vector_table = 0x0000;
constexpr uint16_t bios_data = 0x0040;
constexpr uint16_t video_window = 0xA000;
constexpr uint16_t text_buffer = 0xB800;

// The offset goes in BX, SI or DI, one of the registers a 16-bit address can be based
// on (the three alternatives of each constraint): the 16-bit form needs neither the
// widening of the offset to 32 bits nor an address-size prefix.
inline uint8_t read8(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %b0"
                 : "=q,q,q"(v) : "r,r,r"(seg), "b,S,D"(off) : "memory");
    return v;
}
inline uint16_t read16(uint16_t seg, uint16_t off) {
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%w2), %w0"
                 : "=r,r,r"(v) : "r,r,r"(seg), "b,S,D"(off) : "memory");
    return v;
}
inline void write8(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%w1)"
                 : : "r,r,r"(seg), "b,S,D"(off), "q,q,q"(v) : "memory");
}
inline void write16(uint16_t seg, uint16_t off, uint16_t v) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%w1)"
                 : : "r,r,r"(seg), "b,S,D"(off), "r,r,r"(v) : "memory");
}
// One read and one write of the same byte, the value written being the byte read AND
// v (for video memory: the read loads the latches).
inline void and8(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tandb %b2, %%fs:(%w1)"
                 : : "r,r,r"(seg), "b,S,D"(off), "q,q,q"(v) : "memory", "cc");
}

// The same accesses with the offset widened into any register, for small functions
// that use no BX, SI or DI otherwise: there the save and restore of one of them (the
// calling convention keeps them) would cost more than the widening.
namespace any_register {
inline uint8_t read8(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %b0" : "=q"(v) : "r"(seg), "r"(uint32_t(off)) : "memory");
    return v;
}
inline uint16_t read16(uint16_t seg, uint16_t off) {
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0" : "=r"(v) : "r"(seg), "r"(uint32_t(off)) : "memory");
    return v;
}
inline void write8(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)" : : "r"(seg), "r"(uint32_t(off)), "q"(v) : "memory");
}
inline void write16(uint16_t seg, uint16_t off, uint16_t v) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)" : : "r"(seg), "r"(uint32_t(off)), "r"(v) : "memory");
}
}  // namespace any_register

inline uint8_t read8(FarPtr p) { return read8(p.segment, p.offset); }
inline uint16_t read16(FarPtr p) { return read16(p.segment, p.offset); }
inline void write8(FarPtr p, uint8_t v) { write8(p.segment, p.offset, v); }
inline void write16(FarPtr p, uint16_t v) { write16(p.segment, p.offset, v); }

inline FarPtr read_ptr(uint16_t seg, uint16_t off) {
    return FarPtr{read16(seg, off), read16(seg, uint16_t(off + 2))};
}

// Fills `words` words at `dst` with `value`, lowest address first.
inline void fill16(FarPtr dst, uint16_t value, uint16_t words) {
    uint16_t di = dst.offset, cx = words;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                 : "+D"(di), "+c"(cx) : "a"(value), "r"(dst.segment) : "memory");
}
// Exchanges `words` words between far memory at `other` and the program's own memory
// at `own`, so that each ends up with what the other held.
inline void exchange16(FarPtr other, void* own, uint16_t words) {
    uint16_t si = uint16_t(reinterpret_cast<uintptr_t>(own)), di = other.offset, cx = words;
    asm volatile("movw %w3, %%fs\n\tjcxz 2f\n"
                 "1:\tmovw %%fs:(%%di), %%ax\n\txchgw %%ax, (%%si)\n\tmovw %%ax, %%fs:(%%di)\n\t"
                 "addw $2, %%si\n\taddw $2, %%di\n\tloop 1b\n"
                 "2:"
                 : "+S"(si), "+D"(di), "+c"(cx) : "r"(other.segment) : "ax", "memory", "cc");
}

// Segment of the program itself (DS), for far pointers to its own data.
inline uint16_t own_segment() {
    uint16_t s;
    asm volatile("movw %%ds, %w0" : "=r"(s));
    return s;
}
inline FarPtr own(const void* p) { return FarPtr{uint16_t(reinterpret_cast<uintptr_t>(p)), own_segment()}; }
// Segment of the code (CS): the program's code lies in a segment of its own.
inline uint16_t code_segment() {
    uint16_t s;
    asm volatile("movw %%cs, %w0" : "=r"(s));
    return s;
}

inline void write_ptr(FarPtr at, FarPtr p) {
    write16(at, p.offset);
    write16(at + 2, p.segment);
}

// Interrupt vector n as it stands in the table at 0000h:0000h.
inline FarPtr vector(uint8_t n) { return read_ptr(vector_table, uint16_t(n * 4)); }

}  // namespace far

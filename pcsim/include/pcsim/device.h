// The seams between pcsim's machine (CPU, RAM, DOS) and the devices plugged into it
// (the VGA and board model, the video BIOS). A device sees only these interfaces, so it
// can be built and tested without the CPU.
#pragma once

#include <cstdint>
#include <functional>

namespace pcsim {

// Register file of the emulated CPU as a ROM service sees it: read before the service
// runs, written back after it.  The flags image is the one the service's IRET will
// restore (the caller's flags), so a service reports carry by changing `eflags`.
struct Registers {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    uint32_t esi = 0, edi = 0, ebp = 0, esp = 0;
    uint16_t cs = 0, ds = 0, es = 0, fs = 0, gs = 0, ss = 0;
    uint16_t ip = 0;
    uint32_t eflags = 0;

    uint8_t al() const { return uint8_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    uint16_t ax() const { return uint16_t(eax); }
    uint8_t bl() const { return uint8_t(ebx); }
    uint8_t bh() const { return uint8_t(ebx >> 8); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint8_t cl() const { return uint8_t(ecx); }
    uint8_t ch() const { return uint8_t(ecx >> 8); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint8_t dl() const { return uint8_t(edx); }
    uint8_t dh() const { return uint8_t(edx >> 8); }
    uint16_t dx() const { return uint16_t(edx); }
    uint16_t si() const { return uint16_t(esi); }
    uint16_t di() const { return uint16_t(edi); }
    uint16_t bp() const { return uint16_t(ebp); }
    uint16_t sp() const { return uint16_t(esp); }

    void set_al(uint8_t v) { eax = (eax & ~0xFFu) | v; }
    void set_ah(uint8_t v) { eax = (eax & ~0xFF00u) | (uint32_t(v) << 8); }
    void set_ax(uint16_t v) { eax = (eax & ~0xFFFFu) | v; }
    void set_bl(uint8_t v) { ebx = (ebx & ~0xFFu) | v; }
    void set_bh(uint8_t v) { ebx = (ebx & ~0xFF00u) | (uint32_t(v) << 8); }
    void set_bx(uint16_t v) { ebx = (ebx & ~0xFFFFu) | v; }
    void set_cl(uint8_t v) { ecx = (ecx & ~0xFFu) | v; }
    void set_ch(uint8_t v) { ecx = (ecx & ~0xFF00u) | (uint32_t(v) << 8); }
    void set_cx(uint16_t v) { ecx = (ecx & ~0xFFFFu) | v; }
    void set_dl(uint8_t v) { edx = (edx & ~0xFFu) | v; }
    void set_dh(uint8_t v) { edx = (edx & ~0xFF00u) | (uint32_t(v) << 8); }
    void set_dx(uint16_t v) { edx = (edx & ~0xFFFFu) | v; }
    void set_si(uint16_t v) { esi = (esi & ~0xFFFFu) | v; }
    void set_di(uint16_t v) { edi = (edi & ~0xFFFFu) | v; }
    void set_bp(uint16_t v) { ebp = (ebp & ~0xFFFFu) | v; }

    static constexpr uint32_t carry_flag = 0x0001;
    static constexpr uint32_t zero_flag = 0x0040;
    static constexpr uint32_t interrupt_flag = 0x0200;
    static constexpr uint32_t direction_flag = 0x0400;
    void set_carry(bool on) { eflags = on ? (eflags | carry_flag) : (eflags & ~carry_flag); }
    bool carry() const { return eflags & carry_flag; }
};

// Physical address space below 1 MB as a service sees it (RAM, ROM and the devices
// mapped into it), byte-addressed, little-endian.
class PhysicalMemory {
public:
    virtual ~PhysicalMemory() = default;
    virtual uint8_t read8(uint32_t address) = 0;
    virtual void write8(uint32_t address, uint8_t value) = 0;

    uint16_t read16(uint32_t a) { return uint16_t(read8(a) | (read8(a + 1) << 8)); }
    void write16(uint32_t a, uint16_t v) { write8(a, uint8_t(v)); write8(a + 1, uint8_t(v >> 8)); }
    static constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
        return (uint32_t(segment) << 4) + offset;
    }
};

// A device that answers IN and OUT on some ports.  `size` is 1, 2 or 4 bytes; an OUT of
// a word to an index port carries the index in the low byte and the data in the high
// byte, as on the bus, and the device splits it.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual bool claims(uint16_t port) const = 0;
    virtual uint32_t in(uint16_t port, int size) = 0;
    virtual void out(uint16_t port, int size, uint32_t value) = 0;
};

// A device mapped into the physical address space (A0000h to BFFFFh for the VGA).
// Each CPU access of `size` bytes (1, 2 or 4) arrives as one call, at its absolute
// physical address.
class MemoryDevice {
public:
    virtual ~MemoryDevice() = default;
    virtual uint32_t read(uint32_t address, int size) = 0;
    virtual void write(uint32_t address, int size, uint32_t value) = 0;
};

// A ROM service (BIOS or DOS function group) reached through an interrupt vector.
using InterruptService = std::function<void(Registers&, PhysicalMemory&)>;

// Source of emulated time for devices: the number of instructions executed so far.
using InstructionClock = std::function<uint64_t()>;

}  // namespace pcsim

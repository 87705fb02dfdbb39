// The VESA board's VBE functions: controller and mode information, mode set and query,
// window control.  The window function itself is x86 code in pcsim's ROM.
#include <cstring>
#include <vector>

#include "pcsim/vga/video_bios.h"

namespace pcsim::vga {

namespace {

constexpr VesaMode vesa_modes[] = {
    {0x101, 0x69, ModeKind::packed, 640, 480, 640},
    {0x104, 0x6C, ModeKind::planar, 1024, 768, 128},
    {0x105, 0x6D, ModeKind::packed, 1024, 768, 1024},
};

constexpr uint16_t a000 = 0xA000, b000 = 0xB000;

// Window attributes: bit 0 exists, bit 1 readable, bit 2 writable.
constexpr uint8_t window_exists = 0x01, window_readable = 0x02, window_writable = 0x04;

// Mode attributes: supported, optional information present, BIOS text output, colour,
// graphics; bit 5 (not VGA-compatible), bit 6 (no windows) and bit 7 (linear frame
// buffer) clear.
constexpr uint16_t attribute_supported = 0x01, attribute_colour = 0x08, attribute_graphics = 0x10;
constexpr uint16_t attribute_not_vga = 0x20, attribute_no_windows = 0x40;
constexpr uint16_t mode_attributes = 0x1F;

constexpr uint8_t model_planar = 3, model_packed = 4;

// A block the BIOS fills and then copies to the caller's ES:DI.
struct Block {
    std::vector<uint8_t> bytes;
    explicit Block(size_t n) : bytes(n, 0) {}
    void u8(size_t at, uint8_t v) { bytes[at] = v; }
    void u16(size_t at, uint16_t v) { bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8); }
    void u32(size_t at, uint32_t v) { u16(at, uint16_t(v)), u16(at + 2, uint16_t(v >> 16)); }
    void far(size_t at, uint16_t segment, uint16_t offset) { u16(at, offset), u16(at + 2, segment); }
    void copy_to(PhysicalMemory& mem, uint16_t segment, uint16_t offset, size_t from = 0) const {
        for (size_t i = from; i < bytes.size(); ++i)
            mem.write8(PhysicalMemory::linear(segment, uint16_t(offset + i)), bytes[i]);
    }
};

void put_string(PhysicalMemory& mem, uint16_t offset, const char* s) {
    for (size_t i = 0; i <= std::strlen(s); ++i)
        mem.write8(PhysicalMemory::linear(rom_segment, uint16_t(offset + i)), uint8_t(s[i]));
}

}  // namespace

const VesaMode* find_vesa_mode(uint16_t number) {
    for (const VesaMode& m : vesa_modes)
        if (m.number == number) return &m;
    return nullptr;
}

const VesaMode* find_vesa_mode_of_bios_mode(uint8_t bios_mode) {
    for (const VesaMode& m : vesa_modes)
        if (m.bios_mode == bios_mode) return &m;
    return nullptr;
}

bool VideoBios::vesa_mode_available(const VesaMode& m) const {
    const BoardConfig& b = vga_.board();
    return b.is_vesa() && m.number != b.vesa.missing_mode && m.bytes() <= b.memory_kb * 1024;
}

void VideoBios::install_vbe_tables(PhysicalMemory& mem) {
    put_string(mem, rom_vbe_oem_string, "pcsim SuperVGA, VESA BIOS");
    put_string(mem, rom_vbe_vendor, "pcsim");
    put_string(mem, rom_vbe_product, "VESA board");
    put_string(mem, rom_vbe_revision, "1.0");
    uint16_t at = rom_vbe_mode_list;
    for (const VesaMode& m : vesa_modes) {
        if (m.number == vga_.board().vesa.missing_mode) continue;
        mem.write16(PhysicalMemory::linear(rom_segment, at), m.number);
        at += 2;
    }
    mem.write16(PhysicalMemory::linear(rom_segment, at), 0xFFFF);
    mem.write16(PhysicalMemory::linear(rom_segment, rom_vbe_window_mask), vga_.board().vesa.windows == 2 ? 0xFEFE : 0xFEFF);
}

void VideoBios::vbe(Registers& r, PhysicalMemory& mem) {
    switch (r.al()) {
    case 0x00: vbe_info(r, mem); break;
    case 0x01: vbe_mode_info(r, mem); break;
    case 0x02: vbe_set_mode(r, mem); break;
    case 0x03: {
        uint8_t mode = mem.read8(bda_mode);
        const VesaMode* m = find_vesa_mode_of_bios_mode(mode);
        r.set_bx(m ? m->number : mode);
        r.set_ax(vbe_done);
        break;
    }
    case 0x05: vbe_window(r); break;
    default: r.set_ax(vbe_failed); break;
    }
}

// 4F00h: the controller information at ES:DI, 256 bytes (512 when a VBE 2.0 BIOS finds
// "VBE2" there).
void VideoBios::vbe_info(Registers& r, PhysicalMemory& mem) {
    const VesaConfig& v = vga_.board().vesa;
    bool vbe2_request = true;
    for (int i = 0; i < 4; ++i)
        vbe2_request &= mem.read8(PhysicalMemory::linear(r.es, uint16_t(r.di() + i))) == uint8_t("VBE2"[i]);
    Block b(v.version >= 0x0200 && vbe2_request ? 512 : 256);
    std::memcpy(b.bytes.data(), "VESA", 4);
    b.u16(0x04, v.version);
    b.far(0x06, rom_segment, rom_vbe_oem_string);
    b.u32(0x0A, 0);  // capabilities: 6-bit DAC, VGA-compatible controller
    b.far(0x0E, rom_segment, rom_vbe_mode_list);
    b.u16(0x12, uint16_t(vga_.board().memory_kb / 64));
    if (v.version >= 0x0200) {
        b.u16(0x14, 0x0100);  // OEM software revision
        b.far(0x16, rom_segment, rom_vbe_vendor);
        b.far(0x1A, rom_segment, rom_vbe_product);
        b.far(0x1E, rom_segment, rom_vbe_revision);
    }
    b.copy_to(mem, r.es, r.di(), v.fault == VesaFault::bad_signature ? 4 : 0);
    r.set_ax(v.fault == VesaFault::bad_status ? vbe_failed : vbe_done);
}

// 4F01h: the mode information of mode CX at ES:DI (256 bytes).
void VideoBios::vbe_mode_info(Registers& r, PhysicalMemory& mem) {
    const BoardConfig& board = vga_.board();
    const VesaConfig& v = board.vesa;
    const VesaMode* m = find_vesa_mode(r.cx() & 0x3FFF);
    if (!m || m->number == v.missing_mode) return r.set_ax(vbe_failed);
    bool two = v.windows == 2;
    uint16_t attributes = mode_attributes;
    if (m->bytes() > board.memory_kb * 1024) attributes &= ~attribute_supported;
    // window[0] is A, window[1] B.
    uint8_t window[2] = {window_exists, 0};
    uint16_t segment[2] = {a000, 0};
    if (two) {
        window[1] = window_exists;
        segment[1] = a000;
    } else if (v.window_b_elsewhere) {
        window[1] = window_exists | window_readable | window_writable;
        segment[1] = b000;
    }
    window[board.read_window()] |= window_readable;
    window[board.write_window()] |= window_writable;
    uint16_t window_kb = 64;
    uint16_t pitch = m->pitch;
    uint8_t model = m->kind == ModeKind::planar ? model_planar : model_packed;

    VesaFault fault = (v.fault_mode == 0 || v.fault_mode == m->number) ? v.fault : VesaFault::none;
    switch (fault) {
    case VesaFault::window_segment: segment[board.write_window()] = b000; break;
    case VesaFault::window_size: window_kb = 32; break;
    case VesaFault::window_not_readable: window[board.read_window()] &= ~window_readable; break;
    case VesaFault::window_not_writable: window[board.write_window()] &= ~window_writable; break;
    case VesaFault::pitch: pitch = uint16_t(pitch * 2); break;
    case VesaFault::not_supported: attributes &= ~attribute_supported; break;
    case VesaFault::monochrome: attributes &= ~attribute_colour; break;
    case VesaFault::text: attributes &= ~attribute_graphics; break;
    case VesaFault::not_vga: attributes |= attribute_not_vga; break;
    case VesaFault::no_windows: attributes |= attribute_no_windows; break;
    case VesaFault::memory_model: model = model == model_planar ? model_packed : model_planar; break;
    default: break;
    }

    Block b(256);
    b.u16(0x00, attributes);
    b.u8(0x02, window[0]);
    b.u8(0x03, window[1]);
    b.u16(0x04, v.granularity_kb);
    b.u16(0x06, window_kb);
    b.u16(0x08, segment[0]);
    b.u16(0x0A, segment[1]);
    b.u32(0x0C, v.window_function ? window_function_ : 0);
    b.u16(0x10, pitch);
    b.u16(0x12, m->width);
    b.u16(0x14, m->height);
    b.u8(0x16, 8);   // character cell
    b.u8(0x17, 16);
    b.u8(0x18, m->kind == ModeKind::planar ? 4 : 1);  // planes
    b.u8(0x19, m->kind == ModeKind::planar ? 4 : 8);  // bits per pixel
    b.u8(0x1A, 1);   // banks (of scan lines)
    b.u8(0x1B, model);
    b.u8(0x1C, 0);   // bank size
    uint32_t pages = board.memory_kb * 1024 / m->bytes();
    b.u8(0x1D, uint8_t(pages ? pages - 1 : 0));  // image pages beyond the first
    b.u8(0x1E, 1);
    b.copy_to(mem, r.es, r.di());
    r.set_ax(vbe_done);
}

// 4F02h: BX bits 13-0 the mode (a VESA mode or a standard one below 100h), bit 14 the
// linear frame buffer (which this board has not), bit 15 keeps video memory.
void VideoBios::vbe_set_mode(Registers& r, PhysicalMemory& mem) {
    uint16_t bx = r.bx(), number = bx & 0x3FFF;
    uint8_t keep = (bx & 0x8000) ? 0x80 : 0x00;
    bool done = false;
    if (bx & 0x4000) {
        done = false;
    } else if (number < 0x80) {
        done = set_mode(mem, uint8_t(number | keep));
    } else if (const VesaMode* m = find_vesa_mode(number)) {
        done = vesa_mode_available(*m) && set_mode(mem, uint8_t(m->bios_mode | keep));
    }
    r.set_ax(done ? vbe_done : vbe_failed);
}

// 4F05h: BH = 0 sets window BL to position DX, BH = 1 returns its position in DX.  (In
// the PC the VESA board's INT 10h entry runs 4F05h in ROM through the window function;
// this serves callers of the service itself.)
void VideoBios::vbe_window(Registers& r) {
    if (r.bh() > 1 || r.bl() >= vga_.board().vesa.windows) return r.set_ax(vbe_failed);
    if (r.bh() == 0) vga_.set_window_position(r.bl(), r.dx());
    else r.set_dx(vga_.window_position(r.bl()));
    r.set_ax(vbe_done);
}

}  // namespace pcsim::vga

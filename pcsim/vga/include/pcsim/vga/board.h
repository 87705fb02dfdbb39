// Identity of the emulated SuperVGA board for one run: what detection code reads of it.
#pragma once

#include <cstdint>

namespace pcsim::vga {

// Which board is plugged in.
//  - family: the SuperVGA board with the extended registers (CRTC 33h/37h, bank
//    register at 3CDh) and its BIOS modes 2Eh, 37h and 38h.
//  - vesa: a board known only through its VESA BIOS Extension: no extended CRTC
//    registers, 3CDh inert, VBE functions 4F00h-4F05h, modes 101h, 104h and 105h behind
//    bank windows at A000h whose positions the window function sets.
enum class BoardKind { family, vesa };

// What a VESA board's BIOS reports of itself, and faults for the tests of callers that
// must refuse a board they cannot serve.
enum class VesaFault {
    none,
    bad_signature,        // 4F00h leaves the first four bytes of the buffer as they were
    bad_status,           // 4F00h returns AX = 014Fh (failed), the block filled as usual
    window_segment,       // the window's segment is B000h (two windows: the writing one's)
    window_size,          // the window size is given as 32 KB
    window_not_readable,  // one window: A writable only; two windows: neither readable
    window_not_writable,  // one window: A readable only; two windows: neither writable
    pitch,                // bytes per scan line twice the mode's real pitch
    not_supported,        // mode attribute bit 0 (supported) clear
    monochrome,           // mode attribute bit 3 (colour) clear
    text,                 // mode attribute bit 4 (graphics) clear
    not_vga,              // mode attribute bit 5 (not VGA-compatible registers) set
    no_windows,           // mode attribute bit 6 (windowed access not available) set
    memory_model,         // planar reported as packed pixel and packed as planar
};

// The faults' names (pcsim's --vesa-fault, test names).
struct VesaFaultName {
    VesaFault fault;
    const char* name;
};
inline constexpr VesaFaultName vesa_fault_names[] = {
    {VesaFault::none, "none"},
    {VesaFault::bad_signature, "bad-signature"},
    {VesaFault::bad_status, "bad-status"},
    {VesaFault::window_segment, "window-segment"},
    {VesaFault::window_size, "window-size"},
    {VesaFault::window_not_readable, "window-not-readable"},
    {VesaFault::window_not_writable, "window-not-writable"},
    {VesaFault::pitch, "pitch"},
    {VesaFault::not_supported, "not-supported"},
    {VesaFault::monochrome, "monochrome"},
    {VesaFault::text, "text"},
    {VesaFault::not_vga, "not-vga"},
    {VesaFault::no_windows, "no-windows"},
    {VesaFault::memory_model, "memory-model"},
};
inline const char* vesa_fault_name(VesaFault f) {
    for (const VesaFaultName& n : vesa_fault_names)
        if (n.fault == f) return n.name;
    return "?";
}

// The VBE of a VESA board (BoardConfig::kind == BoardKind::vesa).  The mode information
// faults change only what 4F01h reports, never how the board behaves.
struct VesaConfig {
    // VBE version in the info block: 0102h or 0200h (0101h and lower for refusals).
    uint16_t version = 0x0200;
    // 1: window A at A000h, read and write; 2: window A (readable) and window B
    // (writable) both at A000h, reads through A and writes through B.
    uint8_t windows = 1;
    // Two windows the other way round: B readable, A writable.
    bool reads_through_b = false;
    // One window: the mode information also reports a window B at B000h (readable and
    // writable), which callers that use window A must ignore; the model has no such window.
    bool window_b_elsewhere = false;
    // Window granularity in KB: a window at position n starts at n x granularity of
    // video memory.  4, 16 or 64 on the boards callers serve; 1 to 64 accepted.
    uint16_t granularity_kb = 64;
    // Whether the mode information gives the ROM window function (else 0000:0000).
    bool window_function = true;
    // A mode (101h, 104h or 105h) left out of the mode list; 4F01h and 4F02h refuse it.
    uint16_t missing_mode = 0;
    VesaFault fault = VesaFault::none;
    // The mode whose information a mode fault changes; 0: every mode.
    uint16_t fault_mode = 0;
};

struct BoardConfig {
    // Display combination code returned by INT 10h AX=1A00h in BL (08h: VGA with colour display).
    uint8_t display_code = 0x08;
    // CRTC 33h at reset and the bits of it that can be written (the rest read as at reset).
    // Family board only.
    uint8_t crtc33_reset = 0x00;
    uint8_t crtc33_writable = 0x0F;
    // CRTC 37h at reset.  Bits 0, 1, 3 and 7 identify the board: 0Fh AND 8Bh = 0Bh names a
    // 1 MB board without a memory probe; 0Ah a 512 KB board; 8Ah/8Bh ask for the probe.
    // Family board only.
    uint8_t crtc37_reset = 0x0F;
    // Installed video memory in KB, a quarter in each plane, in steps of 64: 256 to 1024
    // on the family board, 256 to 2048 on a VESA board.
    uint32_t memory_kb = 1024;
    BoardKind kind = BoardKind::family;
    VesaConfig vesa = {};  // VESA board only

    bool is_vesa() const { return kind == BoardKind::vesa; }
    uint32_t plane_bytes() const { return memory_kb * 1024 / 4; }
    uint32_t max_memory_kb() const { return is_vesa() ? 2048 : 1024; }
    // The VESA board's windows for reads and for writes (0 = A, 1 = B).
    int read_window() const { return vesa.windows == 2 && vesa.reads_through_b ? 1 : 0; }
    int write_window() const { return vesa.windows == 2 && !vesa.reads_through_b ? 1 : 0; }
    bool valid() const {
        bool memory = memory_kb >= 256 && memory_kb <= max_memory_kb() && memory_kb % 64 == 0;
        bool vesa_ok = !is_vesa() || ((vesa.windows == 1 || vesa.windows == 2) && vesa.granularity_kb >= 1 &&
                                      vesa.granularity_kb <= 64);
        return memory && vesa_ok;
    }
};

// A VESA board: by default as DOSBox's default machine has it (VBE 2.0, one 64 KB
// window with 64 KB granularity, the window function, 2 MB).
inline BoardConfig vesa_board(VesaConfig vesa = {}, uint32_t memory_kb = 2048) {
    BoardConfig b;
    b.kind = BoardKind::vesa;
    b.vesa = vesa;
    b.memory_kb = memory_kb;
    return b;
}

}  // namespace pcsim::vga

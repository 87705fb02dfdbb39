// The video BIOS (INT 10h) of the emulated board: mode sets, cursor, teletype, font and
// display queries, and on the VESA board the VBE functions 4F00h-4F05h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pcsim/device.h"
#include "pcsim/vga/font.h"
#include "pcsim/vga/vga.h"

namespace pcsim::vga {

// ROM area used by the video BIOS for its font tables: F000h:A000h to F000h:C6FFh.  The
// machine keeps its own ROM stubs outside this range.
inline constexpr uint16_t rom_segment = 0xF000;
inline constexpr uint16_t rom_font_8x16 = 0xA000;     // 4096 bytes
inline constexpr uint16_t rom_font_8x14 = 0xB000;     // 3584 bytes
inline constexpr uint16_t rom_font_8x8 = 0xBE00;      // 2048 bytes (upper half at +400h)
inline constexpr uint16_t rom_font_alternate = 0xC600; // empty 9-dot replacement table (one 0 word)
inline constexpr uint16_t rom_font_end = 0xC700;
// The VESA board's VBE tables, after the fonts: the info block's strings and mode list.
inline constexpr uint16_t rom_vbe_oem_string = 0xC700;
inline constexpr uint16_t rom_vbe_vendor = 0xC720;
inline constexpr uint16_t rom_vbe_product = 0xC740;
inline constexpr uint16_t rom_vbe_revision = 0xC760;
inline constexpr uint16_t rom_vbe_mode_list = 0xC780;  // words, ending with FFFFh
// The BX bits the ROM window function refuses (FEFEh: BH and BL 0 or 1; FEFFh: BL 0).
inline constexpr uint16_t rom_vbe_window_mask = 0xC7C0;
inline constexpr uint16_t rom_vbe_end = 0xC7C2;

// BIOS data area bytes (segment 0040h) kept by the video BIOS.
inline constexpr uint32_t bda = 0x400;
inline constexpr uint32_t bda_mode = bda + 0x49;
inline constexpr uint32_t bda_columns = bda + 0x4A;      // word
inline constexpr uint32_t bda_page_size = bda + 0x4C;    // word
inline constexpr uint32_t bda_page_start = bda + 0x4E;   // word
inline constexpr uint32_t bda_cursor_pos = bda + 0x50;   // 8 words: column low, row high
inline constexpr uint32_t bda_cursor_shape = bda + 0x60; // word: end low, start high
inline constexpr uint32_t bda_page = bda + 0x62;
inline constexpr uint32_t bda_crtc_base = bda + 0x63;    // word
inline constexpr uint32_t bda_mode_control = bda + 0x65;
inline constexpr uint32_t bda_palette = bda + 0x66;
inline constexpr uint32_t bda_rows_minus_1 = bda + 0x84;
inline constexpr uint32_t bda_char_height = bda + 0x85;  // word
inline constexpr uint32_t bda_video_info = bda + 0x87;   // bit 7: memory kept at the last mode set
inline constexpr uint32_t bda_switches = bda + 0x88;
inline constexpr uint32_t bda_vga_flags = bda + 0x89;

enum class ModeKind { text, planar, packed };

// One BIOS mode of the board.
struct ModeInfo {
    uint8_t mode;
    ModeKind kind;
    uint16_t width, height;  // pixels (text: dots)
    uint8_t columns, rows;   // character cells
    uint16_t page_size;      // BIOS data area 004Ch
};

// The BIOS modes of both boards, or nullptr for a mode neither has.
const ModeInfo* find_mode(uint8_t mode);

// One VESA mode of the VESA board: its number, the BIOS mode byte that stands for it
// (data area 0049h) and its layout in video memory.
struct VesaMode {
    uint16_t number;
    uint8_t bios_mode;
    ModeKind kind;
    uint16_t width, height;
    uint16_t pitch;  // bytes per scan line (of each plane in the planar mode)
    // Video memory the mode needs, all planes together.
    uint32_t bytes() const { return uint32_t(pitch) * height * (kind == ModeKind::planar ? 4 : 1); }
};
// The VESA modes (101h, 104h, 105h), or nullptr.
const VesaMode* find_vesa_mode(uint16_t number);
const VesaMode* find_vesa_mode_of_bios_mode(uint8_t bios_mode);
inline constexpr uint16_t vesa_mode_numbers[] = {0x101, 0x104, 0x105};

// VBE status in AX: 004Fh done, 014Fh failed.
inline constexpr uint16_t vbe_done = 0x004F;
inline constexpr uint16_t vbe_failed = 0x014F;

class VideoBios {
public:
    VideoBios(Vga& vga, BiosFonts fonts);

    // Writes the font tables (and on the VESA board the VBE tables) into ROM, points
    // INT 1Fh and 43h at them and sets mode 03h.
    void install(PhysicalMemory& mem);
    // Where the ROM window function is, for the VBE mode information.
    void set_window_function(uint16_t segment, uint16_t offset) { window_function_ = uint32_t(segment) << 16 | offset; }

    // The INT 10h service.
    void handle(Registers& r, PhysicalMemory& mem);
    InterruptService service() { return [this](Registers& r, PhysicalMemory& m) { handle(r, m); }; }

    // AH=00h: AL bits 6-0 the mode, bit 7 keeps video memory and the palette.  False
    // (nothing changed) for a mode the board does not have.
    bool set_mode(PhysicalMemory& mem, uint8_t al);
    // Whether the VESA board offers the mode: in its list, and its memory holds it.
    bool vesa_mode_available(const VesaMode& m) const;
    // AH=0Eh for one character in page 0.
    void teletype(PhysicalMemory& mem, uint8_t ch, uint8_t colour);

    // Called with every character written through the teletype function.
    std::function<void(uint8_t)> on_teletype;

    const BiosFonts& fonts() const { return fonts_; }

    // While on, the registers of every INT 10h call that reaches this BIOS, as it
    // received them (tests use it to see which requests were passed on to it).
    void enable_call_log(bool on) { call_log_on_ = on; }
    const std::vector<Registers>& call_log() const { return call_log_; }
    void clear_call_log() { call_log_.clear(); }

private:
    void set_cursor(PhysicalMemory& mem, uint8_t page, uint8_t row, uint8_t column);
    void scroll_up(PhysicalMemory& mem, const ModeInfo& m);
    void draw_cell(PhysicalMemory& mem, const ModeInfo& m, uint8_t row, uint8_t column, uint8_t ch, uint8_t colour);
    void font_info(Registers& r, PhysicalMemory& mem);
    void install_vbe_tables(PhysicalMemory& mem);
    void vbe(Registers& r, PhysicalMemory& mem);
    void vbe_info(Registers& r, PhysicalMemory& mem);
    void vbe_mode_info(Registers& r, PhysicalMemory& mem);
    void vbe_set_mode(Registers& r, PhysicalMemory& mem);
    void vbe_window(Registers& r);

    Vga& vga_;
    BiosFonts fonts_;
    uint32_t window_function_ = 0;  // segment:offset
    bool call_log_on_ = false;
    std::vector<Registers> call_log_;
};

}  // namespace pcsim::vga

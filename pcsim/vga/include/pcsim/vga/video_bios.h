// The video BIOS (INT 10h) of the emulated board: mode sets, cursor, teletype, font and display queries.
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

// The BIOS modes, or nullptr for a mode the board does not have.
const ModeInfo* find_mode(uint8_t mode);

class VideoBios {
public:
    VideoBios(Vga& vga, BiosFonts fonts);

    // Writes the font tables into ROM, points INT 1Fh and 43h at them and sets mode 03h.
    void install(PhysicalMemory& mem);

    // The INT 10h service.
    void handle(Registers& r, PhysicalMemory& mem);
    InterruptService service() { return [this](Registers& r, PhysicalMemory& m) { handle(r, m); }; }

    // AH=00h: AL bits 6-0 the mode, bit 7 keeps video memory and the palette.
    void set_mode(PhysicalMemory& mem, uint8_t al);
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

    Vga& vga_;
    BiosFonts fonts_;
    bool call_log_on_ = false;
    std::vector<Registers> call_log_;
};

}  // namespace pcsim::vga

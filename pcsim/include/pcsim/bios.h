// pcsim's system BIOS: the BIOS data area after power-on and the small ROM services.
#pragma once

#include "pcsim/device.h"

namespace pcsim {

class Machine;

// BIOS data area offsets (segment 0040h) that pcsim sets or the services use.
namespace bda {
inline constexpr uint32_t base = 0x400;
inline constexpr uint32_t equipment = 0x410;      // word
inline constexpr uint32_t memory_kb = 0x413;      // word
inline constexpr uint32_t video_mode = 0x449;     // byte
inline constexpr uint32_t columns = 0x44A;        // word
inline constexpr uint32_t page_size = 0x44C;      // word
inline constexpr uint32_t page_start = 0x44E;     // word
inline constexpr uint32_t cursor_pos = 0x450;     // 8 words: column, row per page
inline constexpr uint32_t cursor_shape = 0x460;   // word: end line, start line
inline constexpr uint32_t active_page = 0x462;    // byte
inline constexpr uint32_t crtc_base = 0x463;      // word
inline constexpr uint32_t rows_minus_1 = 0x484;   // byte
inline constexpr uint32_t char_height = 0x485;    // word
inline constexpr uint32_t video_control = 0x487;  // byte
inline constexpr uint32_t video_switches = 0x488; // byte
inline constexpr uint32_t video_flags = 0x489;    // byte
}  // namespace bda

// Instructions per BIOS timer tick (INT 1Ah): time is derived from the instruction count.
inline constexpr uint64_t instructions_per_tick = 500'000;

// Writes the BIOS data area as a PC leaves it after power-on (colour 80 x 25 text).
void init_bios_data_area(PhysicalMemory& memory);

// Minimal video BIOS: AH=00h (records the mode, clears a text screen), 02h/03h cursor,
// 0Eh teletype into the B800h text buffer (attribute 07h; CR, LF, BS, BEL; scrolling), 0Fh.
void minimal_video_service(Registers& r, PhysicalMemory& memory);

// Installs the data area (at every boot) and INT 10h (minimal), 11h, 12h, 16h, 1Ah.
void install_bios(Machine& machine);

}  // namespace pcsim

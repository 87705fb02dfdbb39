// ADAPTER.DAT, as the ADAPTER client writes it and the tests read it, and the text
// page, cursor and DAC the client sets up before the open.
#pragma once
#include <cstdint>

namespace adapter {

constexpr uint16_t text_bytes = 4000;
constexpr uint16_t cursor = 0x0511;   // row 5, column 17

// Characters 'A' to 'Z' in attributes 10h to 7Eh.
inline uint8_t text_byte(uint16_t i) {
    return (i & 1) ? uint8_t(0x10 + (i / 2) % 0x6F) : uint8_t('A' + (i / 2) % 26);
}
// 6-bit values that no BIOS or driver palette holds.
inline uint8_t dac_byte(int i) { return uint8_t((i * 7 + 5) & 63); }

struct __attribute__((packed)) Record {
    uint8_t dac_open[768];        // after HOPEN (flags 0, mode 0), HLDPAL of entry 1, HSMODE 1
    uint16_t hint[2];             // HINT's words at +2 and +4
    uint8_t text[text_bytes];     // after HCLOSE
    uint16_t cursor;              // row in the high byte
    uint8_t bios_mode;            // 0040h:0049h
    uint8_t video_info_before;    // 0040h:0087h before the open and after the close
    uint8_t video_info_after;
    uint8_t dac_closed[768];
};

}  // namespace adapter

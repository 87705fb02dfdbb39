// Line types, widths and the pattern position: HSLT expands a predefined or user type
// into the driver's line pattern; HSLW, HSLPC and HRLPC move task-state words.
#include <cstdint>

#include "interface/build.h"
#include "interface/globals.h"
#include "interface/task_state.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

// The predefined types 1 to 8 (type 0 is the user's): the number of run bytes, then the
// on and off runs in pixels.
extern "C" const uint8_t line_types[9][7] = {
    {0},
    {2, 1, 2},                  // dotted
    {2, 5, 3},                  // short dashes
    {4, 6, 4, 2, 4},            // dash and dot
    {4, 2, 4, 2, 8},            // two dots
    {2, 9, 3},                  // long dashes
    {6, 8, 4, 2, 4, 2, 4},      // dash and two dots
    {2, 1, 0},                  // solid (made 48 on positions)
    {2, 0, 1},                  // invisible
};

// Type 0 reads the user's runs (a count byte, an unread byte, then the runs) through
// the far pointer at +4.  The runs fill the pattern pair after pair: on positions up
// to position 47, off positions up to 46.  A type that yields no position at all is
// drawn solid, so that no patterned line ever has a pattern of length 0.
void HSLT() {
    if (!ts::present()) return;
    if (PELVO_COLOURS == 16) ts::write16<TS(pattern_count)>(0);
    const uint8_t type = block::read8(2);
    if (type > 8) return;
    ts::write16<TS(line_type)>(type);
    FarPtr runs = far::own(line_types[type]);
    if (type == 0) runs = far::read_ptr(param_block.segment, uint16_t(param_block.offset + 4));
    uint8_t pairs = uint8_t(far::read8(runs) >> 1);
    uint8_t at = 0;
    for (runs = runs + (type ? 1 : 2); pairs && at < line_pattern_positions; --pairs, runs = runs + 2) {
        const uint16_t pair = far::read16(runs);
        for (uint8_t n = uint8_t(pair); n && at <= 47; --n) line_pattern[at++] = 1;
        for (uint8_t n = uint8_t(pair >> 8); n && at <= 46; --n) line_pattern[at++] = 0;
    }
    if (type == 7 || at == 0) {
        set_solid_line_pattern();
        draw_flags &= uint16_t(~draw_flag::line_patterned);
        return;
    }
    line_pattern_length = at;
    draw_flags |= draw_flag::line_patterned;
}

// Widths below 3 are 1, the others 3.
void HSLW() {
    if (!ts::present()) return;
    ts::write16<TS(line_width)>(block::read8(2) < 3 ? 1 : 3);
}

// Saves the line type and the pattern position; HRLPC brings both back (the pattern in
// use stays as the last HSLT made it).
void HSLPC() {
    if (!ts::present()) return;
    ts::write16<TS(saved_line_type)>(ts::read16<TS(line_type)>());
    ts::write16<TS(saved_pattern_count)>(ts::read16<TS(pattern_count)>());
}

void HRLPC() {
    if (!ts::present()) return;
    ts::write16<TS(line_type)>(ts::read16<TS(saved_line_type)>());
    ts::write16<TS(pattern_count)>(ts::read16<TS(saved_pattern_count)>());
}

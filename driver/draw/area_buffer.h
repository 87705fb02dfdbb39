// The area buffer: the figures the polylines record while an area is open, which HEAR
// fills and empties.  One for the whole driver, whichever task state is current.
//
// Figure 0 begins at entry 0; starting any further figure first adds 2 to
// area_vertex_count (the two work entries after the figure before), then 1 to
// area_figure, then stores its vertices.  The recording keeps area_vertex_count at
// 510 or less, so that the last figure's two work entries lie inside the table, and
// area_figure at 127 or less.
//
// Outside an area (and when HEAR kept no figures) the 256-colour program keeps its
// table of the pixel bytes of every definition byte in area_vertices (glyph_rows.S),
// and the one-bit images' table of the same kind in the 2 KB after it (images.cpp);
// opening an area makes both invalid (area_buffer_taken).
#pragma once
#include <cstdint>

constexpr uint16_t area_vertex_limit = 512;
constexpr uint16_t area_figure_limit = 128;
constexpr uint16_t area_work_entries = 2;   // after each figure's vertices

// One entry: a recorded vertex; while its figure is filled, the fill's edge record
// (x and y keep their place, the other words are the fill's own).
struct AreaVertex {
    int16_t x, y;
    uint16_t work[6];
};
static_assert(sizeof(AreaVertex) == 16);

extern "C" {
extern AreaVertex area_vertices[area_vertex_limit];
extern uint16_t area_vertex_count;                  // entries in use, reserved ones included
extern uint16_t area_figures[area_figure_limit];    // vertex count of each figure
extern uint16_t area_figure;                        // index of the last figure
extern uint16_t area_keep;                          // nonzero: the next HBAR keeps the figures
#if PELVO_COLOURS == 256
extern uint8_t glyph_bytes_valid;                   // nonzero: area_vertices holds the glyph table
extern uint8_t bit_bytes_valid;                     // nonzero: and the one-bit images' table after it
#endif
}

// The area buffer about to hold figures: the glyph table in it is no longer valid.
inline void area_buffer_taken() {
#if PELVO_COLOURS == 256
    glyph_bytes_valid = 0;
    bit_bytes_valid = 0;
#endif
}

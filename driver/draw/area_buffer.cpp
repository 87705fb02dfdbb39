// The area buffer, empty at load.
#include "draw/area_buffer.h"

extern "C" {
// 4 in the 256-colour program: the words of the glyph table it keeps there
alignas(PELVO_COLOURS == 256 ? 4 : 2) AreaVertex area_vertices[area_vertex_limit];
uint16_t area_vertex_count = 0;
uint16_t area_figures[area_figure_limit];
uint16_t area_figure = 0;
uint16_t area_keep = 0;
}

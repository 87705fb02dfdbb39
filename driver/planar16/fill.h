// The solid rectangle fill of the 16-colour back end, for the other rasterisers that
// draw runs of whole rows (horizontal lines).
#pragma once
#include <cstdint>

// The rectangle with these inclusive corners (either order) becomes the box to fill.
void set_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The box solid in `colour` under `function` (GC 3 value); leaves the rest state.
void fill_box(uint8_t colour, uint8_t function);

// The part of a cell (a marker, a glyph, the alphanumeric erase and cursor) that lies on
// the screen, shared by both back ends so that they draw the same pixels of a cell that
// reaches off the screen.
#pragma once
#include <cstdint>

// Columns `column` to column + columns - 1 and rows `row` to row + rows - 1 of the
// cell, whose pixel (column, row) is the screen pixel (x, y).
struct CellCut {
    uint16_t column, columns;
    uint16_t row, rows;
    int16_t x, y;
};
extern CellCut cell;

// Sets `cell` for the width x height cell with its top-left pixel at (x, y), cut to
// the screen of the mode in force; false when none of it is on the screen.
bool cut_cell(int16_t x, int16_t y, uint16_t width, uint16_t height);

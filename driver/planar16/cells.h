/* The job through which the 16-colour bk_draw_cells hands a cell to cell16 (cell_rows.S):
   the byte offset of each field, read by the assembly, and the C++ record. */
#pragma once

#define CELL16_OFFSET      0    /* the cell's first byte in the window */
#define CELL16_PITCH       2
#define CELL16_GLYPH_ROWS  4
#define CELL16_ROWS        6    /* at least 1, at least the glyph rows */
#define CELL16_GLYPH_SPAN  8    /* glyph rows x pitch */
#define CELL16_DEFINITION  10   /* far pointer */
#define CELL16_SEGMENT     14   /* the window */
#define CELL16_FG          16   /* byte */
#define CELL16_BG          17   /* byte */
#define CELL16_SHAPE       18   /* byte: 0 8 pixels wide, 1 12 wide, 2 12 wide at x mod 8 = 4 */

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

#include "platform/far.h"

struct Cell16Job {
    uint16_t offset, pitch, glyph_rows, rows, glyph_span;
    FarPtr definition;
    uint16_t segment;
    uint8_t fg, bg, shape;
};
static_assert(offsetof(Cell16Job, pitch) == CELL16_PITCH && offsetof(Cell16Job, glyph_rows) == CELL16_GLYPH_ROWS &&
              offsetof(Cell16Job, rows) == CELL16_ROWS && offsetof(Cell16Job, glyph_span) == CELL16_GLYPH_SPAN &&
              offsetof(Cell16Job, definition) == CELL16_DEFINITION && offsetof(Cell16Job, segment) == CELL16_SEGMENT &&
              offsetof(Cell16Job, fg) == CELL16_FG && offsetof(Cell16Job, bg) == CELL16_BG &&
              offsetof(Cell16Job, shape) == CELL16_SHAPE);
extern "C" {
extern Cell16Job cell16_job;
void cell16();
}
#endif

/* A row of alphanumeric cells side by side, drawn by bk_draw_cells: the offsets of the
   record's fields for the assembly, the C++ record checked against them. */
#pragma once

#define CELL_RUN_X            0    /* the first cell's top-left pixel */
#define CELL_RUN_TOP          2
#define CELL_RUN_COUNT        4    /* cells, at least 1 */
#define CELL_RUN_WIDTH        6    /* the cell */
#define CELL_RUN_HEIGHT       8
#define CELL_RUN_GLYPH_WIDTH  10   /* the character set's own cell, at most the cell */
#define CELL_RUN_GLYPH_HEIGHT 12
#define CELL_RUN_CELLS        14   /* far pointer: the first cell's code and colour byte */
#define CELL_RUN_STRIDE       18   /* bytes from one cell to the next */
#define CELL_RUN_SET          20   /* pointer (offset low) to the GlyphSet */
#define CELL_RUN_COLOURS      24   /* pointer: 16 foreground colours, 16 background */
#define CELL_RUN_ONE_CELL     28   /* function: a cell the back end leaves to the caller */
#define CELL_RUN_SIZE         32

#ifdef __ASSEMBLER__
#include "gateway/char_set.h"

/* bk_draw_cells' start in both back ends: the record at DS:AX copied to cells_run, and
   the set's index table, first plane, first code and count of codes after it into
   cells_index, cells_plane0, cells_first and cells_codes.  Leaves ES = DS; uses EAX,
   BX, CX, SI and DI. */
.macro TAKE_CELL_RUN
    push  %ds
    pop   %es
    mov   %ax, %si
    mov   $cells_run, %di
    mov   $CELL_RUN_SIZE / 2, %cx
    rep movsw
    mov   cells_run+CELL_RUN_SET, %bx
    mov   GLYPH_SET_INDEX(%bx), %eax
    mov   %eax, cells_index
    mov   GLYPH_SET_PLANE0(%bx), %eax
    mov   %eax, cells_plane0
    mov   GLYPH_SET_FIRST(%bx), %ax
    mov   %al, cells_first
    sub   %al, %ah
    jae   1f
    mov   $0, %ah                   /* no code after the first */
1:  mov   %ah, cells_codes
.endm
#else
#include <cstddef>
#include <cstdint>

#include "gateway/char_set.h"
#include "platform/far.h"

// Cell k has its top-left pixel at (x + k * cell_width, top) and its code and colour
// byte at cells + k * stride; bits 0 to 3 of the colour byte index the foreground
// colour, bits 4 to 7 the background colour.  A cell that the back end's own loop does
// not take (a row of it across a bank's end, a run of another shape) it hands to
// one_cell with its x and its bytes, which draws it through the other operations.
struct CellRun {
    int16_t x, top;
    uint16_t count;
    uint16_t cell_width, cell_height;
    uint16_t glyph_width, glyph_height;
    FarPtr cells;
    uint16_t stride;
    const GlyphSet* set;
    const uint8_t* colours;
    void (*one_cell)(int16_t x, FarPtr cell);
};
static_assert(offsetof(CellRun, top) == CELL_RUN_TOP && offsetof(CellRun, count) == CELL_RUN_COUNT &&
              offsetof(CellRun, cell_width) == CELL_RUN_WIDTH && offsetof(CellRun, cell_height) == CELL_RUN_HEIGHT &&
              offsetof(CellRun, glyph_width) == CELL_RUN_GLYPH_WIDTH &&
              offsetof(CellRun, glyph_height) == CELL_RUN_GLYPH_HEIGHT && offsetof(CellRun, cells) == CELL_RUN_CELLS &&
              offsetof(CellRun, stride) == CELL_RUN_STRIDE && offsetof(CellRun, set) == CELL_RUN_SET &&
              offsetof(CellRun, colours) == CELL_RUN_COLOURS && offsetof(CellRun, one_cell) == CELL_RUN_ONE_CELL &&
              sizeof(CellRun) == CELL_RUN_SIZE);
#endif

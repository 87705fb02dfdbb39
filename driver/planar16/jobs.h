/* The layouts of the job blocks through which the 16-colour back end's compiled code
   hands work to its assembly loops: the byte offset of each field, read by the
   assembly; the C++ definition of each block checks every field against them. */
#pragma once

/* RowJob (fill.cpp): the row loops of the fills. */
#define ROW_JOB_OFFSET  0
#define ROW_JOB_ROWS    2
#define ROW_JOB_STRIDE  4
#define ROW_JOB_LEAD    6   /* 1: a single byte before the words */
#define ROW_JOB_WORDS   8
#define ROW_JOB_TAIL    10  /* 1: a single byte after the words */
#define ROW_JOB_SOURCE  12  /* copy: the bytes of a row; self_move: the run's length */
#define ROW_JOB_SEGMENT 14
#define ROW_JOB_DATA    16  /* rmw: the byte written */

/* SpanJob (fill.cpp): the span loops of the area fill.  Its first 28 bytes are the
   SpanRows of the call (their offsets: backends/span_edge.h). */
#define SPAN_JOB_ROW      28  /* window offset of the current row */
#define SPAN_JOB_PITCH    30
#define SPAN_JOB_SEGMENT  32
#define SPAN_JOB_BANK     34  /* byte: the bank selected */
#define SPAN_JOB_A_DOWN32 36  /* dword: edge a's down << 16 (the loop's own) */
#define SPAN_JOB_A_UP32   40
#define SPAN_JOB_B_DOWN32 44
#define SPAN_JOB_B_UP32   48
#define SPAN_JOB_PROW     52  /* byte: the current row's entry of span_pattern_rows */
#define SPAN_JOB_LEFT     53  /* byte: the loop's own: the first byte's pixels */
#define SPAN_JOB_NEXT_WORD  54  /* Set/Reset index and Y, for one OUT */
#define SPAN_JOB_OTHER_WORD 56  /* the same with X */
#define SPAN_JOB_RIGHT    58  /* byte: the loop's own: the last byte's mask */
#define SPAN_JOB_BITS     59  /* byte: the loop's own: the Y pixels */
#define SPAN_JOB_LOOP     60  /* the loop's own: its row code */

/* MarkerJob (markers.cpp): the marker rows. */
#define MARKER_JOB_OFFSET  0   /* the first row's first byte */
#define MARKER_JOB_ROWS    2
#define MARKER_JOB_PITCH   4
#define MARKER_JOB_SEGMENT 6
#define MARKER_JOB_MIDDLE  8   /* whole bytes between the first and the last byte of a row */
#define MARKER_JOB_LEFT    10  /* byte: the first byte's mask (both ends when a row is one byte) */
#define MARKER_JOB_RIGHT   11  /* byte: the last byte's mask */
#define MARKER_JOB_BANK    12  /* byte: the bank selected now */
#define MARKER_JOB_BYTES   13  /* byte: bytes of a row */
#define MARKER_JOB_WORDS   14  /* own-segment offset of the cell's row words */
#define MARKER_JOB_SHIFT   16  /* byte: x mod 8 of the cell's first pixel */
#define MARKER_JOB_FIRST   17  /* byte: the bank of the first row */
#define MARKER_JOB_BG      18  /* byte: the background colour */
#define MARKER_JOB_FG      19  /* byte: the foreground colour */

/* Glyph8Job (glyphs.cpp): the 8-pixel cells. */
#define GLYPH8_OFFSET     0
#define GLYPH8_ROWS       2
#define GLYPH8_PITCH      4
#define GLYPH8_SOURCE     6
#define GLYPH8_SOURCE_SEG 8
#define GLYPH8_SEGMENT    10
#define GLYPH8_SHIFT      12
#define GLYPH8_INVERT     13

/* BlockJob (blocks.h): the block row loops. */
#define BLOCK_JOB_SOURCE  0   /* offset: in the window or in the driver's data */
#define BLOCK_JOB_DEST    2
#define BLOCK_JOB_COUNT   4   /* bytes */
#define BLOCK_JOB_SEGMENT 6   /* the window's segment */
#define BLOCK_JOB_SHIFT   8   /* byte */
#define BLOCK_JOB_INVERT  9   /* byte */
#define BLOCK_JOB_FLAG    10  /* byte: backward (move) or combine through the latches (store) */
#define BLOCK_JOB_ROWS    12  /* latch_rows: rows */
#define BLOCK_JOB_STEP    14  /* latch_rows: from one row's first byte to the next row's */

/* ImageJob (images.cpp): the byte-image rows. */
#define IMAGE_JOB_SOURCE   0   /* far pointer: offset, segment */
#define IMAGE_JOB_SEGMENT  2
#define IMAGE_JOB_LEAD     4   /* pixels of the first screen byte before the first pixel */
#define IMAGE_JOB_COUNT    6   /* pixels */
#define IMAGE_JOB_DEST     8   /* offset (segment at IMAGE_JOB_DEST_SEG) */
#define IMAGE_JOB_DEST_SEG 10

/* MonoJob (images.cpp): the one-bit image rows. */
#define MONO_JOB_SOURCE  0   /* far pointer to the first source byte of the first row */
#define MONO_JOB_SEGMENT 2
#define MONO_JOB_STRIDE  4   /* bytes from one image row to the next */
#define MONO_JOB_DWORDS  6   /* source bytes of a row: double words, */
#define MONO_JOB_TAIL    8   /* and bytes after them */
#define MONO_JOB_LAST_AT 10  /* offset in mono_row of the last source byte */
#define MONO_JOB_FIRST   12  /* byte: the first source byte's bits inside the rectangle */
#define MONO_JOB_LAST    13  /* byte: the last source byte's */
#define MONO_JOB_DEST    14  /* window offset of the first row's first screen byte */
#define MONO_JOB_SHIFT   16  /* byte: bits of the aligned byte before the first screen pixel */
#define MONO_JOB_EIGHTS  17  /* byte: screen bytes of a row / 8 */
#define MONO_JOB_REST    18  /* screen bytes of a row mod 8 */
#define MONO_JOB_ROWS    20
#define MONO_JOB_PITCH   22
#define MONO_JOB_WINDOW  24
#define MONO_JOB_ALIGNED 26  /* offset of the staged byte whose bits start the first screen byte */
#define MONO_JOB_MASK    28  /* dword: mono_narrow's bits inside the rectangle */
#define MONO_JOB_COUNT   32  /* byte: mono_narrow's left shift, 1 to 15 */
#define MONO_JOB_LOAD    34  /* mono_narrow's loader and store */
#define MONO_JOB_STORE   36

/* PlaneJob (blocks.h): the plane rows to the screen. */
#define PLANE_JOB_DEST    0   /* window offset of the row's first screen byte */
#define PLANE_JOB_MIDDLE  2   /* whole bytes between the edges */
#define PLANE_JOB_FIRST   4   /* byte: the first byte's mask, 0 when it is whole */
#define PLANE_JOB_LAST    5   /* byte: the last byte's mask, 0 when it is whole or the first */
#define PLANE_JOB_PLANES  6   /* byte: the planes to write */
#define PLANE_JOB_COMBINE 7   /* byte: the middle bytes combine through the latches */
#define PLANE_JOB_WINDOW  8

#ifndef __ASSEMBLER__
#include "backends/job_field.h"
#endif

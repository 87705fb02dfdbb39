/* The layouts of the job blocks through which the 256-colour back end's compiled code
   hands work to its assembly loops: the byte offset of each field, read by the
   assembly; the C++ definition of each block checks every field against them. */
#pragma once

/* RunJob (frame.h): the run loops. */
#define RUN_JOB_OFFSET  0
#define RUN_JOB_ROWS    2
#define RUN_JOB_STRIDE  4
#define RUN_JOB_LEAD    6
#define RUN_JOB_WORDS   8
#define RUN_JOB_TAIL    10
#define RUN_JOB_SOURCE  12
#define RUN_JOB_SEGMENT 14
#define RUN_JOB_COLOUR  16
#define RUN_JOB_LOW     18
#define RUN_JOB_LENGTH  19
#define RUN_JOB_MIX     20
#define RUN_JOB_TABLE   24

/* BitCellJob (frame.h): the cells of bits. */
#define BIT_CELL_OFFSET  0   /* the cell's first pixel's window offset */
#define BIT_CELL_ROWS    2
#define BIT_CELL_COLUMNS 4
#define BIT_CELL_PITCH   6
#define BIT_CELL_SEGMENT 8
#define BIT_CELL_SHAPE   10  /* far pointer to the bits: offset, segment */
#define BIT_CELL_BIT     14  /* the bit of the row's first pixel */
#define BIT_CELL_WIDTH   16  /* bits from one row to the next */

/* Marker8Job (markers.cpp): the markers' common cell. */
#define MARKER8_OFFSET   0   /* the cell's first pixel's window offset */
#define MARKER8_ROWS     2
#define MARKER8_PITCH    4
#define MARKER8_SEGMENT  6
#define MARKER8_WORDS    8   /* own-segment offset of the row words */
#define MARKER8_HEAD     10  /* the store routines of the row's first four pixels */
#define MARKER8_TAIL     12  /* and of the rest */

/* LineJob (lines.cpp): the pieces of the lines. */
#define LINE_JOB_ERROR     0   /* dword: before the piece's first step; after its last */
#define LINE_JOB_OFFSET    4   /* the first pixel's window offset; after the last */
#define LINE_JOB_COUNT     6   /* pixels of the piece, at least 1 */
#define LINE_JOB_PITCH     8
#define LINE_JOB_SEGMENT   10
#define LINE_JOB_COLOUR    12  /* byte */
#define LINE_JOB_LEFTWARD  13  /* byte: 1 when x steps down */
#define LINE_JOB_PATTERN   14  /* patterned lines: the pattern, a byte per position */
#define LINE_JOB_PEND      16  /* the byte after its last */
#define LINE_JOB_PAT       18  /* the next pixel's position */
#define LINE_JOB_STEP      20  /* patterned lines: the offset step along the major axis */
#define LINE_JOB_DIAG_STEP 22  /* and along both */

/* Glyph8Job (glyphs.cpp): the opaque 8-pixel cells. */
#define GLYPH8_OFFSET     0
#define GLYPH8_ROWS       2
#define GLYPH8_PITCH      4
#define GLYPH8_SEGMENT    6
#define GLYPH8_DEFINITION 8   /* far pointer: offset, segment */

/* WindowMove (copy.cpp): the string moves of the copies. */
#define WINDOW_MOVE_SOURCE   0   /* the rows' first bytes */
#define WINDOW_MOVE_DEST     2
#define WINDOW_MOVE_SRC_SEG  4
#define WINDOW_MOVE_DST_SEG  6
#define WINDOW_MOVE_ROWS     8
#define WINDOW_MOVE_STRIDE   10
#define WINDOW_MOVE_COUNT    12
#define WINDOW_MOVE_PARITY   14  /* the address whose words are aligned */
#define WINDOW_MOVE_BACKWARD 16
#define WINDOW_MOVE_LEAD     18  /* worked out here */
#define WINDOW_MOVE_WORDS    20
#define WINDOW_MOVE_TAIL     22

/* ExpandJob (copy.cpp): the one-bit rows spread into bytes. */
#define EXPAND_BYTES 0
#define EXPAND_COUNT 2
#define EXPAND_MASK  4
#define EXPAND_ON    5
#define EXPAND_OFF   6

/* RowSide (video_rows.h): one side of a row move. */
#define ROW_SIDE_OFFSET  0
#define ROW_SIDE_SEGMENT 2
#define ROW_SIDE_GAP     4
#define ROW_SIDE_SELECT  6
#define ROW_SIDE_BANK    8

/* RowMove (video_rows.h): the two sides of a row move and its size. */
#define ROW_MOVE_FROM  0
#define ROW_MOVE_TO    10
#define ROW_MOVE_WIDTH 20
#define ROW_MOVE_ROWS  22

/* Box (fill.cpp): the box of a fill, kept by set_fill_box (fill_box.S); each side's
   first pixel, then 4 bytes on, its count. */
#define FILL_BOX_X1    0
#define FILL_BOX_Y1    2
#define FILL_BOX_WIDTH 4
#define FILL_BOX_ROWS  6
#define FILL_BOX_COUNT 4   /* from a side's first pixel to its count */

#ifndef __ASSEMBLER__
#include "backends/job_field.h"
#endif

/* BitRowsJob (images.cpp): one-bit rows through bit_bytes. */
#define BIT_ROWS_SOURCE   0   /* the first row's first source byte: offset, segment */
#define BIT_ROWS_SEGMENT  2
#define BIT_ROWS_GAP      4   /* source bytes from the end of a row's bytes to the next row */
#define BIT_ROWS_DEST     6   /* window offset of the first row's first pixel */
#define BIT_ROWS_DEST_GAP 8   /* pitch - width */
#define BIT_ROWS_ROWS     10
#define BIT_ROWS_BYTES    12  /* whole source bytes of a row */
#define BIT_ROWS_TAIL     14  /* pixels of a last partial byte */
#define BIT_ROWS_WINDOW   16
#define BIT_ROWS_ODD      18  /* byte: 1 when the rows start at odd addresses */

/* SpanJob (fill.cpp): the span loops of the area fill.  Its first 28 bytes are the
   SpanRows of the call (their offsets: backends/span_edge.h). */
#define SPAN_JOB_ROW      28  /* dword: linear address of the current row */
#define SPAN_JOB_PITCH    32  /* dword */
#define SPAN_JOB_A_DOWN32 36  /* dword: edge a's down << 16 (the loop's own) */
#define SPAN_JOB_A_UP32   40
#define SPAN_JOB_B_DOWN32 44
#define SPAN_JOB_B_UP32   48
#define SPAN_JOB_SEGMENT  52
#define SPAN_JOB_COLOUR   54  /* the colour in both bytes */
#define SPAN_JOB_PSRC     56  /* the current row's pattern colours */
#define SPAN_JOB_PFIRST   58  /* the first pattern row's */
#define SPAN_JOB_PEND     60  /* after the last pattern row's */
#define SPAN_JOB_STORE    62  /* the row's store */
#define SPAN_JOB_REST     64  /* the loop's own */
#define SPAN_JOB_BANK     66  /* byte: the loop's own */

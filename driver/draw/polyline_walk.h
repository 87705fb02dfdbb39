/* What the fast polyline walk (polyline_walk.S) reads of the driver's state, by offset
   and bit; polylines.cpp checks each against the C++ definitions. */
#pragma once

#define TS_CUR_X 0x00           /* task state: cur_x, then cur_y */
#define TS_FG_COLOUR 0x04       /* fg_colour, bg_colour, then the paint */
#define TS_PAINT 0x08
#define TS_LINE_WIDTH 0x41
#define ATTRIBUTES_PAINT 4      /* DrawAttributes */
#define LINE_SEGMENT_COLOUR 8   /* LineSegment */
#define LINE_SEGMENT_PAINT 12
#define FLAG_FG_MIX_NOT_OVERPAINT 0x01   /* draw_flags */
#define FLAG_LINE_PATTERNED 0x04
#define FLAG_AREA_OPEN 0x08
#define FLAG_COMPARISON 0x80

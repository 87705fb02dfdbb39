// The operations every display back end provides.  Each program links exactly one
// back end (16-colour planar or 256-colour packed) with these names; the interface
// layer calls nothing else of it.
//
// Every argument is a 16-bit word (a byte in its low byte), far pointers are offset
// and segment.  Coordinates are signed screen pixels; colours are colour indexes;
// mixes are internal mix codes 0 to 31; a comparison is a colour and a function 0 to 7
// (4 = none), and a pixel for which it holds is left alone.  No operation clips, and
// only bk_open and bk_set_mode (the AI mode in force) and bk_fill_spans return something.
#pragma once
#include <cstdint>

#include "gateway/cell_run.h"
#include "gateway/char_set.h"
#include "gateway/paint.h"
#include "platform/far.h"

extern "C" {

// A batch of drawing calls of one operation: from bk_batch_begin to bk_batch_end the
// lines, the solid and mixed rectangles and the glyphs may leave the
// hardware set up for the next call; bk_batch_end brings back the rest state.  Without
// them each call is an operation of its own.
void bk_batch_begin();
void bk_batch_end();

// Lines and markers.
// A one-pixel line from (x0, y0), always drawn, to (x1, y1), drawn only when bit 0 of
// last_pixel is 1, in `colour` under the paint's foreground mix and comparison (a null
// paint: overpaint).  The record stays with the caller, so that a polyline moves its
// end points on in place from one segment to the next and passes one pointer.
struct LineSegment {
    int16_t x0, y0, x1, y1;
    uint16_t colour;
    uint16_t last_pixel;
    const Paint* paint;
};
void bk_line(const LineSegment& segment);
// A patterned line's pattern: one byte per position (bit 0 = on: the foreground colour
// under the foreground mix; off: the background's), `length` positions (1 to 48), and
// the position word that the line advances by its pixel count modulo the length.
struct LinePattern {
    uint16_t fg_colour, bg_colour;
    FarPtr position;
    uint16_t length;
    FarPtr pattern;
};
// The segment's end points and last_pixel as for bk_line (its colour and paint unused).
void bk_line_patterned(const LineSegment& segment, const LinePattern& pattern, const Paint& paint);
// The marker cells of one call: a width x height cell (1 to 255 each, as the marker
// record gives them) centred on each of the `count` points (x, y word pairs) at
// `points`, an even size half a pixel up and to the left.  Shape bits set take the
// foreground colour (multicolour: their byte of `colours`, one per cell position),
// clear bits the background colour, under the paint's mixes.  `rows`, unless null,
// holds the shape of a cell of at most 16 x 16 row by row: a word a row, its first
// pixel in bit 15 and zeros after its last.
struct __attribute__((packed)) MarkerRecord {   // the first 16 bytes of the HSMARK block
    uint16_t length;
    uint8_t width, height, flags, unused[3];
    FarPtr shape, colours;
};
static_assert(sizeof(MarkerRecord) == 16);
constexpr uint8_t multicolour_marker = 0x80;   // in `flags`
struct MarkerCells {
    MarkerRecord record;
    FarPtr points;
    uint16_t count;
    uint16_t fg_colour, bg_colour;
    const uint16_t* rows;
};
void bk_markers(const MarkerCells& cells, const Paint& paint);

// Rectangles with inclusive corners in either order (a span: a rectangle of one row),
// in `colour` under the paint's foreground mix and comparison.
void bk_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, const Paint* paint);

// A fill pattern laid on the pixels it fills: its phases at their left column and top
// row (each advancing by one per pixel and per row, modulo the width and the height),
// its size in cells, its bit map, the colour row in use (a colour pattern's, for the
// top row) and its two colours.  A 1 bit takes the foreground colour (in a colour
// pattern the cell's byte of the colour row) under the foreground mix, a 0 bit the
// background colour under the background mix.
struct PatternFill {
    uint16_t column, row;
    uint16_t width, height;
    FarPtr bits, colour_row;
    uint16_t fg_colour, bg_colour;
};
// The monochrome pattern over the rectangle with these inclusive corners (either order).
void bk_fill_pattern_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PatternFill& pattern,
                          const Paint& paint);
// The colour pattern over pixels x1 to x2 (either order) of row y.
void bk_fill_colour_pattern_span(int16_t x1, int16_t x2, int16_t y, const PatternFill& pattern, const Paint& paint);

// The rows of an area between two edges: on each row the span from the smaller to the
// larger x of the two, inclusive; after each row (the last too) each edge steps down:
// x moves by `step`, `error` falls by `down`, and where it would pass below 0 it gains
// `up` and x moves one pixel more in `dir`.  Exact for any edge: up is |dy|, down is
// |dx| mod |dy|, step is |dx| div |dy| in dir (16 bits, wrapping).
struct SpanEdge {
    int16_t x, step;
    uint16_t error, down, up;
    int16_t dir;
};
struct SpanRows {
    SpanEdge a, b;
    int16_t y;
    uint16_t rows;   // 0: only asks whether the fill has a loop
};
// What the spans are filled with: the colour under the paint (null: overpaint), or the
// monochrome pattern, whose column and row phases are those of pixel (0, 0) and whose
// colours go under the paint's mixes.
struct SpanFill {
    uint16_t colour;
    const Paint* paint;
    const PatternFill* pattern;
};
// The rows, all of whose spans lie on the screen, and both edges stepped past them;
// false, with nothing drawn or stepped, for a fill the back end has no span loop for
// (the same answer for every call with that fill).
bool bk_fill_spans(SpanRows& rows, const SpanFill& fill);

// Characters.
// A bit-map cell at (x, top) from its definition: its 1 bits in the foreground colour
// under the paint's foreground mix, its 0 bits in the background colour under the
// background mix, the comparison leaving pixels alone; a null paint overpaints both,
// transparent_paint draws the 1 bits alone.
void bk_draw_glyph(int16_t x, int16_t top, FarPtr definition, const GlyphCells& cells, const Paint* paint);
// The cells of the `count` codes at `codes` (of cells.set) side by side from (x, top):
// the same pixels as one bk_draw_glyph per code.  One call instead of one per cell.
void bk_draw_glyph_run(int16_t x, int16_t top, FarPtr codes, uint16_t count, const GlyphCells& cells,
                       const Paint* paint);
// The run's cells, each wholly on the screen: its glyph at its top-left pixel, the 1
// bits in its foreground colour, the 0 bits and the rest of the cell in its background
// colour (the same pixels as a fill of the cell and a transparent glyph over it).
void bk_draw_cells(const CellRun& run);
// A multi-plane cell: a pixel of value 0 takes the background colour under the
// background mix, the others the foreground colour (default-colour flag 1) or their
// entry of the translation table under the foreground mix.
void bk_draw_glyph_planes(int16_t x, int16_t top, FarPtr plane0, FarPtr plane1, FarPtr plane2, FarPtr xlate,
                          uint16_t cell_width, uint16_t cell_height, uint16_t fg_colour, uint16_t bg_colour,
                          uint16_t default_colour_flag, const Paint* paint);
// A stroke character from (x, baseline) in `colour` under the foreground mix.
void bk_draw_strokes(int16_t x, int16_t baseline, FarPtr commands, uint16_t cell_width, uint16_t cell_height,
                     uint16_t colour, const Paint* paint);

// An image transfer: the width x rows rectangle at (x, y) corresponds to the image
// pixels from (column, row) of an image_width x image_height image at `data`.  A data
// segment in the video window names the off-screen save area.
struct ImageTransfer {
    FarPtr data;
    int16_t x, y;
    uint16_t width, rows;
    uint16_t column, row;
    uint16_t image_width, image_height;
};
// A byte-per-pixel image onto the screen under the paint's foreground mix and
// comparison; only the plain write (null paint) knows the save area.
void bk_image_write(const ImageTransfer& transfer, const Paint* paint);
// A one-bit image: 1 bits in the foreground colour under the foreground mix, 0 bits
// in the background colour under the background mix; a null paint leaves the 0 bits
// alone and overpaints the 1 bits.
void bk_image_write_mono(const ImageTransfer& transfer, uint16_t fg_colour, uint16_t bg_colour, const Paint* paint);
// The screen rectangle into a byte-per-pixel image, and bit `colour_bit` of each pixel
// into a one-bit image.
void bk_image_read(const ImageTransfer& transfer);
void bk_image_read_plane(const ImageTransfer& transfer, uint16_t colour_bit);

// Byte n of image data that start at `data`: the offset's carry moves the segment on
// by 1000h, as the image operations address their buffers.
inline FarPtr image_byte(FarPtr data, uint32_t n) {
    const uint32_t linear = uint32_t(data.offset) + n;
    return FarPtr{uint16_t(linear), uint16_t(data.segment + (uint16_t(linear >> 16) << 12))};
}
// An image address in the video window, which names the off-screen save area.
inline bool in_video_window(FarPtr p) { return (p.segment & 0xF000) == 0xA000; }

// A screen copy: the width x height rectangle at (sx, sy) to (dx, dy); overlapping
// rectangles are copied as if through a temporary copy.
struct ScreenCopy {
    int16_t sx, sy, dx, dy;
    uint16_t width, height;
};
// Every colour bit, the source pixel as the colour of the paint's foreground mix.
void bk_copy_rect(const ScreenCopy& copy, const Paint* paint);
// Where bit `colour_bit` of the source pixel is 1 the destination takes the foreground
// colour under the foreground mix, else the background colour under the background mix.
void bk_copy_plane(const ScreenCopy& copy, uint16_t colour_bit, uint16_t fg_colour, uint16_t bg_colour,
                   const Paint* paint);

// Display control and palette.
uint16_t bk_open(uint16_t mode);
uint16_t bk_set_mode(uint16_t mode);
void bk_close();
void bk_erase();
void bk_wait_retrace();
void bk_default_palette();
void bk_load_palette(uint16_t first, uint16_t count, FarPtr entries);  // 4-byte AI entries
void bk_read_dac(uint16_t first, uint16_t count, FarPtr buffer);       // 3 bytes per entry
void bk_write_dac(uint16_t first, uint16_t count, FarPtr buffer);
// Only the planes (16 colours) or bits (256 colours) of the update mask change from
// now on; the display mask has no effect.
void bk_set_plane_mask(uint16_t update_mask, uint16_t display_mask);

// Set while the adapter is open; the video BIOS guard reads it.
extern uint8_t open_flag;
}

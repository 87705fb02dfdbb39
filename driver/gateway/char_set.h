/* The header of an application's character set (read in place by the strings and the
   alphanumeric functions), and the part of it that the glyph operations of the back
   ends read: offsets for the assembly, the C++ record checked against them. */
#pragma once

/* Header fields, by offset from the set's start. */
#define CHAR_SET_TYPE        1    /* byte: 3 = stroke characters */
#define CHAR_SET_CELL_WIDTH  7    /* byte */
#define CHAR_SET_CELL_HEIGHT 8    /* byte */
#define CHAR_SET_GLYPHS      13   /* a GlyphSet from here on */
#define CHAR_SET_PLANE1      30   /* far pointer: multi-plane sets only */
#define CHAR_SET_PLANE2      36

/* GlyphSet fields, by offset from its start (header byte 13). */
#define GLYPH_SET_FLAGS      0    /* byte: 20h proportional, 40h multi-plane */
#define GLYPH_SET_INDEX      1    /* far pointer to the index table */
#define GLYPH_SET_SPACING    5    /* far pointer to the spacing table */
#define GLYPH_SET_FIRST      9    /* byte: first code */
#define GLYPH_SET_LAST       10   /* byte: last code */
#define GLYPH_SET_PLANE0     11   /* far pointer to the definitions of plane 0 */
#define GLYPH_SET_SIZE       15

/* GlyphCells fields, by offset. */
#define GLYPH_CELLS_SET      0    /* pointer to a GlyphSet (32 bits, the offset low) */
#define GLYPH_CELLS_WIDTH    4    /* byte */
#define GLYPH_CELLS_HEIGHT   5    /* byte */
#define GLYPH_CELLS_FG       6    /* byte */
#define GLYPH_CELLS_BG       7    /* byte */

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

#include "platform/far.h"

namespace char_set {
constexpr uint8_t stroke_type = 3;
constexpr uint8_t proportional_flag = 0x20;
constexpr uint8_t multi_plane_flag = 0x40;
}  // namespace char_set

// A character set as its header describes it from the header's byte 13 on: code c
// has its definition at plane0 + the word at index + 2 * (c - first), a code outside
// first to last that of code `first`.
struct __attribute__((packed)) GlyphSet {
    uint8_t flags;
    FarPtr index, spacing;
    uint8_t first, last;
    FarPtr plane0;
};
static_assert(offsetof(GlyphSet, flags) == GLYPH_SET_FLAGS && offsetof(GlyphSet, index) == GLYPH_SET_INDEX &&
              offsetof(GlyphSet, spacing) == GLYPH_SET_SPACING && offsetof(GlyphSet, first) == GLYPH_SET_FIRST &&
              offsetof(GlyphSet, last) == GLYPH_SET_LAST && offsetof(GlyphSet, plane0) == GLYPH_SET_PLANE0 &&
              sizeof(GlyphSet) == GLYPH_SET_SIZE);
static_assert(CHAR_SET_GLYPHS + GLYPH_SET_SIZE <= CHAR_SET_PLANE1);

// What the glyph operations draw bit-map cells with: the set a run's codes index (a
// single cell comes with its definition and leaves it unread), the cell's size in
// pixels (each definition row `width` bits, from bit 7 of its first byte on) and the
// colours of its 1 bits and its 0 bits.
struct GlyphCells {
    const GlyphSet* set;
    uint8_t width, height;
    uint8_t fg_colour, bg_colour;
};
static_assert(offsetof(GlyphCells, set) == GLYPH_CELLS_SET && offsetof(GlyphCells, width) == GLYPH_CELLS_WIDTH &&
              offsetof(GlyphCells, height) == GLYPH_CELLS_HEIGHT && offsetof(GlyphCells, fg_colour) == GLYPH_CELLS_FG &&
              offsetof(GlyphCells, bg_colour) == GLYPH_CELLS_BG);
#endif

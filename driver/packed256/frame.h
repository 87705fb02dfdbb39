// The 256-colour frame buffer: a byte per pixel in the banked 64 KB window, the bank
// switching, the register rest state, and the runs through which every fill changes
// pixels: a mix applied to a run of bytes, with the colour comparison as one range
// test (runs.S), split where the run passes the end of a bank.
//
// Rest state between operations (each operation leaves it so on every way out):
// GC 8 (Bit Mask) = plane_mask, GC 4 = 00h, GC 3 and GC 5 as the BIOS mode set left
// them, and the bank register agrees with display_vars.current_bank.
//
// The Bit Mask acts through the latches, which a read loads with the four bytes of
// its aligned group.  So that a partial plane mask keeps the screen's bits, every
// store under it is preceded by an aligned read of the same byte or word; with FFh
// the stores are direct.
#pragma once
#include <cstdint>

#include "backends/display.h"
#include "install/display_vars.h"
#include "packed256/jobs.h"
#include "platform/vga.h"

extern "C" {
extern uint8_t plane_mask;  // bits of each pixel byte that drawing may change
}

namespace packed {

inline uint16_t pitch() { return display_vars.bytes_per_line; }
// Bytes of the visible screen: the off-screen area starts after them.
inline uint32_t screen_bytes() {
    return uint32_t(display_vars.offscreen_high) << 16 | display_vars.offscreen_low;
}

// Bank n at the window for reading and writing (board routine 0; no port write when
// it is already there), for reading alone (routine 1) and for writing alone (2).
inline __attribute__((always_inline)) void select_bank(uint8_t bank) { board_call(BD_SELECT_BANK, bank); }
inline __attribute__((always_inline)) void select_read_bank(uint8_t bank) { board_call(BD_SELECT_READ_BANK, bank); }
inline __attribute__((always_inline)) void select_write_bank(uint8_t bank) { board_call(BD_SELECT_WRITE_BANK, bank); }
// Forgets the recorded banks, so that the next select_bank writes the bank register.
void forget_bank();
// After a BIOS mode set (bank register 0, Bit Mask FFh): the rest state again, with
// no bank recorded.
void establish_rest_state();
// The sequencer and graphics-controller modes saved at open, the map mask to
// restore, then Read Map Select 0; returns the Read Map Select found.
uint8_t vga_restore_planar();

// Linear byte address of pixel (x, y): its bank is the top half, its window offset the
// bottom half.
inline uint32_t linear_address(int16_t x, int16_t y) { return uint32_t(uint16_t(y)) * pitch() + uint16_t(x); }
struct PixelAddress {
    uint8_t bank;
    uint16_t offset;
};
inline PixelAddress pixel_address(int16_t x, int16_t y) {
    const uint32_t linear = linear_address(x, y);
    return PixelAddress{uint8_t(linear >> 16), uint16_t(linear)};
}

// ---- Runs ----

// The routine of each mix code, by code (runs.S, internal calls): CX aligned words at
// ES:DI changed with the source bytes at DS:SI, two pixels per read and write, skipping
// the pixels the comparison range of run_job leaves alone; DI and SI advance.  A single
// pixel goes through it as the first byte of a word in memory, after the screen byte's
// read.
extern "C" const uint16_t mix_functions[32];

// The run the run loops (runs.S) work on: `rows` rows `stride` bytes apart, each a
// leading odd byte, `words` aligned words and a trailing byte, from window offset
// `offset`; every row takes its sources from `source` on.
struct RunJob {
    uint16_t offset;
    uint16_t rows;
    uint16_t stride;
    uint16_t lead;
    uint16_t words;
    uint16_t tail;
    uint16_t source;        // own-segment offset of the first pixel's source byte
    uint16_t segment;
    uint16_t colour;        // the colour in both bytes (store and exclusive-or loops)
    uint8_t cmp_low;        // a pixel whose (value - cmp_low) mod 256 is below
    uint8_t cmp_length;     // cmp_length is left alone
    const uint16_t* mix;      // the mix's entry of mix_functions
    uint16_t table;           // own-segment offset of the table build_mix_table fills
};
JOB_FIELD(RunJob, offset, RUN_JOB_OFFSET);
JOB_FIELD(RunJob, rows, RUN_JOB_ROWS);
JOB_FIELD(RunJob, stride, RUN_JOB_STRIDE);
JOB_FIELD(RunJob, lead, RUN_JOB_LEAD);
JOB_FIELD(RunJob, words, RUN_JOB_WORDS);
JOB_FIELD(RunJob, tail, RUN_JOB_TAIL);
JOB_FIELD(RunJob, source, RUN_JOB_SOURCE);
JOB_FIELD(RunJob, segment, RUN_JOB_SEGMENT);
JOB_FIELD(RunJob, colour, RUN_JOB_COLOUR);
JOB_FIELD(RunJob, cmp_low, RUN_JOB_LOW);
JOB_FIELD(RunJob, cmp_length, RUN_JOB_LENGTH);
JOB_FIELD(RunJob, mix, RUN_JOB_MIX);
JOB_FIELD(RunJob, table, RUN_JOB_TABLE);
extern "C" RunJob run_job;

using RunLoop = void (*)();
// How an operation changes its runs: chosen once per operation.  A null loop changes
// nothing (a leave-alone mix, or a comparison that holds for every pixel); `mix` is
// the mix's routine also where a loop of its own does its work.
struct RunChoice {
    RunLoop loop;
    const uint16_t* mix;
};
// The choice for `mix` under the comparison (which it also puts into run_job).  With
// `solid` every pixel takes run_job.colour, and overpaint and exclusive-or without
// comparison have loops of their own; otherwise the sources are bytes in memory.
RunChoice choose_run(uint8_t mix, uint8_t cmp_colour, uint8_t cmp_function, bool solid);
// Whether the choice reads its sources from memory (a solid run then needs its colour
// spread over the row's source bytes).
bool reads_sources(const RunChoice& choice);
// Whether the choice stores its source bytes as they are.
bool copies(const RunChoice& choice);
// For a solid fill of `pixels` pixels in `colour` whose choice goes through the mix's
// routine: a lookup table of the mix's result for each destination value instead,
// when one is held for this mix, colour and comparison or the fill is big enough to
// pay for building it.  The 256 bytes at `scratch` take the colour while it is built.
RunChoice through_table(const RunChoice& choice, uint8_t colour, uint32_t pixels, uint8_t* scratch);
// The same for a monochrome pattern of `pixels` pixels: the results of the background
// and foreground choices (a null one leaves the pixel alone) in two tables, the pattern
// bit of each pixel (0 or 1) as its source byte choosing between them; `scratch` as
// above.  A null loop when the tables are not worth building.
RunChoice pattern_through_tables(const RunChoice& fg, const RunChoice& bg, uint8_t fg_colour, uint8_t bg_colour,
                                 uint32_t pixels, uint8_t* scratch);

// The sources of a row of runs, the colour of each pixel from its first on (and the
// scratch bytes of the tables): shared by the fills, the lines and the markers, none of
// which re-enters.
constexpr uint16_t max_row = 1024;
extern uint8_t row_source[max_row];

// Tables pay for lines, strokes and glyphs whatever their size: a polyline's segments and a
// string's characters share them, as long as the attributes stay.
constexpr uint32_t always_worth = 0xFFFFFFFFul;
// The results of the tables above: the background's (a solid fill's), then a pattern's
// foreground's, by destination value.
extern "C" uint8_t mix_tables[2][256];

// A cell of bits in the bank selected, for bit_cell (marker_cells.S): every pixel
// through the half of mix_tables its bit names.  `bit` is the bit of the cell's first
// pixel, `width` the bits from one row to the next.
struct BitCellJob {
    uint16_t offset;
    uint16_t rows;
    uint16_t columns;
    uint16_t pitch;
    uint16_t segment;
    FarPtr shape;
    uint16_t bit;
    uint16_t width;
};
JOB_FIELD(BitCellJob, offset, BIT_CELL_OFFSET);
JOB_FIELD(BitCellJob, rows, BIT_CELL_ROWS);
JOB_FIELD(BitCellJob, columns, BIT_CELL_COLUMNS);
JOB_FIELD(BitCellJob, pitch, BIT_CELL_PITCH);
JOB_FIELD(BitCellJob, segment, BIT_CELL_SEGMENT);
JOB_FIELD(BitCellJob, shape, BIT_CELL_SHAPE);
JOB_FIELD(BitCellJob, bit, BIT_CELL_BIT);
JOB_FIELD(BitCellJob, width, BIT_CELL_WIDTH);
extern "C" BitCellJob bit_cell_job;
extern "C" void bit_cell();

// Runs the choice over `count` pixels of `rows` rows `stride` bytes apart from linear
// address `start`, the sources of every row from run_job.source on; rows are split
// where they pass the end of a bank, whose next bank is then selected (runs.S).
extern "C" void fill_run(const RunChoice& choice, uint32_t start, uint16_t count, uint16_t rows, uint32_t stride);

}  // namespace packed

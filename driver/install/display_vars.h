/* Display variables shared by the back end and the board driver's routines, and the
   layout of a board-driver record.  Read by C++ and by the assembly records. */
#pragma once

/* Offsets of the DisplayVars fields. */
#define DV_BYTES_PER_LINE     0   /* word */
#define DV_BOARD_CAPS         2   /* byte */
#define DV_SAVE_BANK          3   /* word */
#define DV_DISPLAY_MODE_CODE  5   /* word */
#define DV_OLD_VIDEO_VECTOR   7   /* far pointer */
#define DV_WINDOW_SEGMENT     11  /* word */
#define DV_MODE_RESULT        13  /* word */
#define DV_CURRENT_BANK       15  /* byte */
#define DV_READ_BANK_CACHE    16  /* byte */
#define DV_WRITE_BANK_CACHE   17  /* byte */
#define DV_BOUNCE_BUFFER      18  /* far pointer */
#define DV_OFFSCREEN_HIGH     22  /* word: bank */
#define DV_OFFSCREEN_LOW      24  /* word: offset */
#define DV_FONT_AREA_BANK     26  /* word: (16 colours) the saved font area's bank */
#define DV_FONT_AREA_OFFSET   28  /* word: and its first offset in the bank */
#define DV_SAVE_AREA_BANK     30  /* word: (16 colours) the image save area's bank */
#define DV_SAVE_AREA_OFFSET   32  /* word: and its first offset; it ends with the bank */
#define DV_SIZE               34

/* Board-driver record. */
#define BD_END                0   /* far pointer to the first byte after the record */
#define BD_ZERO               4
#define BD_TABLE              6   /* offset of the routine table from the record's start */
#define BD_DISPLAY_LINE       10  /* '$'-terminated */
#define BD_ROUTINES           7
#define BD_MAX_SIZE           0x280   /* the board space (link.ld) */

/* The VBE records: a display line field the installer writes, the routine table, then
   the parameter block the installer fills from detection. */
#define VB_LINE_SIZE          40  /* the display line field at BD_DISPLAY_LINE */
#define VB_TABLE              (BD_DISPLAY_LINE + VB_LINE_SIZE)
#define VB_BLOCK              (VB_TABLE + 2 * BD_ROUTINES)
#define VB_WINDOW_FUNCTION    (VB_BLOCK + 0)   /* far pointer; 0:0 = none, INT 10h 4F05h */
#define VB_POSITION_SHIFT     (VB_BLOCK + 4)   /* byte: window position = bank << shift */
#define VB_READ_WINDOW        (VB_BLOCK + 5)   /* byte: 0 window A, 1 window B */
#define VB_WRITE_WINDOW       (VB_BLOCK + 6)   /* byte */
#define VB_WIDE_MODE          (VB_BLOCK + 7)   /* byte: 1 when mode entry 1 (1024 x 768) is served */
#define VB_MEMORY             (VB_BLOCK + 8)   /* word: video memory in 64 KB units */
#define VB_MODES              (VB_BLOCK + 10)  /* two mode entries: 640 x 480, 1024 x 768 */
/* A mode entry is what setup_mode copies into DisplayVars: its first VM_HEAD bytes
   (bytes_per_line, board_caps, save_bank, display_mode_code: a BIOS mode with bit 7 or a
   VESA mode with bit 15, memory kept either way), then VM_TAIL bytes from
   offscreen_high on (the 256-colour off-screen start, the 16-colour font area and
   image save area). */
#define VM_HEAD               7
#define VM_TAIL               (DV_SIZE - DV_OFFSCREEN_HIGH)
#define VB_MODE_SIZE          (VM_HEAD + VM_TAIL)
#define VB_END                (VB_MODES + 2 * VB_MODE_SIZE)

/* Routine numbers. */
#define BD_SELECT_BANK        0
#define BD_SELECT_READ_BANK   1
#define BD_SELECT_WRITE_BANK  2
#define BD_SETUP_MODE         3
#define BD_PROGRAM_BIOS_MODE  4
#define BD_SAVE_FONT_AREA     5
#define BD_RESTORE_FONT_AREA  6

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

#include "platform/far.h"

struct __attribute__((packed)) DisplayVars {
    uint16_t bytes_per_line;
    uint8_t board_caps;
    uint16_t save_bank;
    uint16_t display_mode_code;
    FarPtr old_video_vector;
    uint16_t window_segment;
    uint16_t mode_result;
    uint8_t current_bank;
    uint8_t read_bank_cache;
    uint8_t write_bank_cache;
    FarPtr bounce_buffer;
    uint16_t offscreen_high;
    uint16_t offscreen_low;
    uint16_t font_area_bank;
    uint16_t font_area_offset;
    uint16_t save_area_bank;
    uint16_t save_area_offset;
};
static_assert(offsetof(DisplayVars, board_caps) == DV_BOARD_CAPS);
static_assert(offsetof(DisplayVars, old_video_vector) == DV_OLD_VIDEO_VECTOR);
static_assert(offsetof(DisplayVars, mode_result) == DV_MODE_RESULT);
static_assert(offsetof(DisplayVars, current_bank) == DV_CURRENT_BANK);
static_assert(offsetof(DisplayVars, bounce_buffer) == DV_BOUNCE_BUFFER);
static_assert(offsetof(DisplayVars, offscreen_low) == DV_OFFSCREEN_LOW);
static_assert(offsetof(DisplayVars, save_area_offset) == DV_SAVE_AREA_OFFSET);
static_assert(sizeof(DisplayVars) == DV_SIZE);

/* A board-driver routine: gets the address of DisplayVars and, for routines 0 to 3, a
   word argument; keeps every register. */
using BoardRoutine = void (*)(DisplayVars*, uint16_t);

extern "C" DisplayVars display_vars;
/* The copied record's routines, relocated at installation. */
extern "C" BoardRoutine board_routines[BD_ROUTINES];

// Always inline: one indirect call, also where the link-time optimisation would make a
// per-pixel bank step a call of a call.
inline __attribute__((always_inline)) void board_call(int routine, uint16_t argument = 0) {
    board_routines[routine](&display_vars, argument);
}
#endif

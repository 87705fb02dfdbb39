/* The board-driver records of the 256-colour program: one for boards with 512 KB of
   video memory (always 640 x 480), one for boards with 1 MB. */
#include "install/display_vars.h"
    .code16
    .section .text.board256, "ax"
#include "install/transient/board_macros.inc"
#include "install/transient/board_vbe.inc"

/* The routines both records of the board family share, each record carrying its own
   copy. */
.macro COMMON_256 name
\name\()_select_bank:
    SELECT_BANK 0x0F
\name\()_select_read_bank:
    SELECT_ONE_BANK DV_READ_BANK_CACHE, 0x0F, 1
\name\()_select_write_bank:
    SELECT_ONE_BANK DV_WRITE_BANK_CACHE, 0xF0, 0
\name\()_program_bios_mode:
    PROGRAM_BIOS_MODE
    FONT_AREA_256 \name
.endm

/* The font-area copies of every 256-colour record, through its select_bank. */
.macro FONT_AREA_256 name

/* save_font_area: plane 2 byte k lies at window address 4k + 2 of bank 0 in the packed
   mode.  The first 16 bytes of each of the 512 32-byte character slots go, 8 slots
   (128 bytes) at a time through the bounce buffer, to E000h-FFFFh of save_bank. */
\name\()_save_font_area:
    KEEP_ALL_REGISTERS
    xor   %bp, %bp                      /* group of 8 slots */
1:  xor   %dx, %dx
    movzwl %bx, %eax
    calll \name\()_select_bank
    les   DV_BOUNCE_BUFFER(%bx), %di
    push  %ds
    mov   DV_WINDOW_SEGMENT(%bx), %ds
    mov   %bp, %si
    shl   $10, %si
    add   $2, %si
    call  \name\()_gather
    pop   %ds
    mov   DV_SAVE_BANK(%bx), %dx
    calll \name\()_select_bank
    mov   DV_WINDOW_SEGMENT(%bx), %es
    mov   %bp, %di
    shl   $7, %di
    add   $0xE000, %di
    push  %ds
    lds   DV_BOUNCE_BUFFER(%bx), %si
    mov   $128, %cx
    rep movsb
    pop   %ds
    inc   %bp
    cmp   $64, %bp
    jb    1b
    RESTORE_ALL_REGISTERS

/* restore_font_area: the reverse, group by group through the bounce buffer. */
\name\()_restore_font_area:
    KEEP_ALL_REGISTERS
    xor   %bp, %bp
1:  mov   DV_SAVE_BANK(%bx), %dx
    movzwl %bx, %eax
    calll \name\()_select_bank
    les   DV_BOUNCE_BUFFER(%bx), %di
    push  %ds
    mov   DV_WINDOW_SEGMENT(%bx), %ds
    mov   %bp, %si
    shl   $7, %si
    add   $0xE000, %si
    mov   $128, %cx
    rep movsb
    pop   %ds
    xor   %dx, %dx
    calll \name\()_select_bank
    mov   DV_WINDOW_SEGMENT(%bx), %es
    mov   %bp, %di
    shl   $10, %di
    add   $2, %di
    push  %ds
    lds   DV_BOUNCE_BUFFER(%bx), %si
    call  \name\()_scatter
    pop   %ds
    inc   %bp
    cmp   $64, %bp
    jb    1b
    RESTORE_ALL_REGISTERS

/* DS:SI (slot byte 0 of plane 2, every fourth address) -> ES:DI, 8 slots x 16 bytes. */
\name\()_gather:
    mov   $8, %ch
2:  mov   $16, %cl
3:  movsb
    add   $3, %si
    dec   %cl
    jnz   3b
    add   $64, %si                      /* skip the slot's second half */
    dec   %ch
    jnz   2b
    ret

/* DS:SI (128 bytes) -> ES:DI, every fourth address, 8 slots x 16 bytes. */
\name\()_scatter:
    mov   $8, %ch
2:  mov   $16, %cl
3:  movsb
    add   $3, %di
    dec   %cl
    jnz   3b
    add   $64, %di
    dec   %ch
    jnz   2b
    ret
.endm

/* Common part of setup_mode: capability byte and window. */
.macro SETUP_256_COMMON
    movb  $0x01, DV_BOARD_CAPS(%bx)
    movw  $0xA000, DV_WINDOW_SEGMENT(%bx)
.endm

.macro SETUP_640 result
    movw  $0xAE, DV_DISPLAY_MODE_CODE(%bx)     /* BIOS 2Eh, 640 x 480 */
    movw  $640, DV_BYTES_PER_LINE(%bx)
    movw  $7, DV_SAVE_BANK(%bx)
    movw  $4, DV_OFFSCREEN_HIGH(%bx)           /* 307200 */
    movw  $0xB000, DV_OFFSCREEN_LOW(%bx)
    movw  \result, DV_MODE_RESULT(%bx)
.endm

/* ---- 512 KB boards: always 640 x 480; reports mode 4 when asked for mode 4, else
   mode 1, both of which describe a 640 x 480 screen. */
    RECORD_HEADER b512, "SuperVGA 512 KB, 256 colours", 0x29
    RECORD_TABLE  b512, b512_select_bank, b512_select_read_bank, b512_select_write_bank, b512_setup_mode, b512_program_bios_mode, b512_save_font_area, b512_restore_font_area

b512_setup_mode:
    push  %bx
    push  %ax
    mov   %ax, %bx
    SETUP_256_COMMON
    mov   $1, %ax
    cmp   $4, %dx
    jne   1f
    mov   $4, %ax
1:  SETUP_640 %ax
    pop   %ax
    pop   %bx
    retl

    COMMON_256 b512
    RECORD_END b512

/* ---- 1 MB boards: 640 x 480 when (mode AND 3) = 1, else 1024 x 768. */
    RECORD_HEADER b1m, "SuperVGA 1024 KB, 256 colours", 0x2A
    RECORD_TABLE  b1m, b1m_select_bank, b1m_select_read_bank, b1m_select_write_bank, b1m_setup_mode, b1m_program_bios_mode, b1m_save_font_area, b1m_restore_font_area

b1m_setup_mode:
    push  %bx
    push  %ax
    mov   %ax, %bx
    SETUP_256_COMMON
    mov   %dx, %ax
    and   $3, %ax
    cmp   $1, %ax
    jne   1f
    SETUP_640 %ax
    jmp   2f
1:  movw  $0xB8, DV_DISPLAY_MODE_CODE(%bx)     /* BIOS 38h, 1024 x 768 */
    movw  $1024, DV_BYTES_PER_LINE(%bx)
    movw  $15, DV_SAVE_BANK(%bx)
    movw  $12, DV_OFFSCREEN_HIGH(%bx)          /* 786432 */
    movw  $0, DV_OFFSCREEN_LOW(%bx)
    mov   %ax, DV_MODE_RESULT(%bx)
2:  pop   %ax
    pop   %bx
    retl

    COMMON_256 b1m
    RECORD_END b1m

/* ---- Boards with a VBE: 640 x 480 through VESA mode 101h; where the installer found
   105h usable (and 1 MB), 1024 x 768 through it when (mode AND 3) is not 1, else every
   mode at 640 x 480 as on the 512 KB boards.  The mode entries hold the 1 MB board's
   places, so at most its first 1 MB is used. */
    VBE_RECORD_HEADER bvbe
    RECORD_TABLE  bvbe, bvbe_select_bank, bvbe_select_read_bank, bvbe_select_write_bank, bvbe_setup_mode, bvbe_program_bios_mode, bvbe_save_font_area, bvbe_restore_font_area
    VBE_RECORD_BLOCK bvbe

bvbe_setup_mode:
    VBE_SETUP_START bvbe
    cmpb  $0, %cs:VB_WIDE_MODE(%si)
    jne   1f
    mov   $1, %ax                       /* 640 x 480 only: mode 4 or 1 */
    cmp   $4, %dx
    jne   3f
    mov   $4, %ax
    jmp   3f
1:  mov   %dx, %ax
    and   $3, %ax
    cmp   $1, %ax
    je    3f
    add   $VB_MODE_SIZE, %si            /* the 1024 x 768 entry */
3:  mov   %ax, DV_MODE_RESULT(%bx)
    VBE_SETUP_COPY

bvbe_program_bios_mode:
    VBE_PROGRAM_BIOS_MODE
    VBE_BANKS bvbe, 0x0F
    FONT_AREA_256 bvbe
    RECORD_END bvbe

    .section .note.GNU-stack, "", @progbits

/* Cells of bits that lie in the bank selected (a single-colour marker, a bit-map
   glyph), walked row by row with the bits read a byte at a time, and no byte after
   the one holding a row's last bit.  Called from compiled code without arguments, the
   loops work on bit_cell_job (frame.h), keep EBX, ESI, EDI, EBP and ES, and return
   with a 32-bit near return. */
#include "backends/loop_macros.inc"
#include "packed256/jobs.h"
    .code16
    .text

#define M_OFFSET bit_cell_job+BIT_CELL_OFFSET
#define M_ROWS bit_cell_job+BIT_CELL_ROWS
#define M_COLUMNS bit_cell_job+BIT_CELL_COLUMNS
#define M_PITCH bit_cell_job+BIT_CELL_PITCH
#define M_SEGMENT bit_cell_job+BIT_CELL_SEGMENT
#define M_SHAPE bit_cell_job+BIT_CELL_SHAPE
#define M_BIT bit_cell_job+BIT_CELL_BIT
#define M_WIDTH bit_cell_job+BIT_CELL_WIDTH

/* The walk: `pixel` runs for every pixel with ES:DI at it and its bit shifted out of
   DL into the carry; it keeps AL, BX, CX, DX, SI and BP and leaves DI at the next
   pixel. */
.macro CELL_WALK pixel
    mov   M_SEGMENT, %es
    mov   M_SHAPE+2, %fs
    mov   M_OFFSET, %bp
1:  mov   %bp, %di
    mov   M_BIT, %si
    mov   %si, %cx
    shr   $3, %si
    add   M_SHAPE, %si
    mov   %fs:(%si), %dl
    and   $7, %cl
    shl   %cl, %dl                      /* the row's first bit in bit 7 */
    mov   $8, %dh
    sub   %cl, %dh                      /* bits of the byte left */
    mov   M_COLUMNS, %cx
2:  shl   $1, %dl
    \pixel
    dec   %cx
    jz    3f
    dec   %dh
    jnz   2b
    inc   %si
    mov   %fs:(%si), %dl
    mov   $8, %dh
    jmp   2b
3:  add   M_PITCH, %bp
    mov   M_WIDTH, %cx
    add   %cx, M_BIT
    decw  M_ROWS
    jnz   1b
.endm

/* Every pixel through the half of mix_tables its bit names (the background's
   results, then the foreground's: frame.h); the read loads the latches. */
.macro TABLE_PIXEL
    setc  %bh
    mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    stosb
.endm
    .globl bit_cell
bit_cell:
    SAVE_CALLER_REGS
    CELL_WALK TABLE_PIXEL
    RESTORE_CALLER_REGS_AND_RETURN

/* The 1 bits store transparent_colour, with no read first (the plane mask is full);
   the 0 bits leave their pixels alone. */
.macro STORE_SET_PIXEL
    jnc   4f
    mov   %al, %es:(%di)
4:  inc   %di
.endm
    .globl bit_cell_transparent
bit_cell_transparent:
    SAVE_CALLER_REGS
    mov   transparent_colour, %al
    CELL_WALK STORE_SET_PIXEL
    RESTORE_CALLER_REGS_AND_RETURN

/* The markers' common cell (marker8_job, markers.cpp): rows of at most 8 pixels in the
   bank selected, both colours overpainting with the plane mask full.  Each row's bits
   come from its row word (the top byte); each nibble's four pixel bytes from
   glyph_nibbles, stored with no read by the routines the cell's width chose: the
   first four pixels by `head`, the rest by `tail`. */
#define C_OFFSET marker8_job+MARKER8_OFFSET
#define C_ROWS marker8_job+MARKER8_ROWS
#define C_PITCH marker8_job+MARKER8_PITCH
#define C_SEGMENT marker8_job+MARKER8_SEGMENT
#define C_WORDS marker8_job+MARKER8_WORDS
#define C_HEAD marker8_job+MARKER8_HEAD
#define C_TAIL marker8_job+MARKER8_TAIL
    .globl marker8_cell
marker8_cell:
    SAVE_CALLER_REGS
    mov   C_SEGMENT, %es
    mov   C_OFFSET, %di
    mov   C_ROWS, %bp
    mov   C_WORDS, %si
    xor   %ebx, %ebx
1:  lodsw
    mov   %ah, %bl
    shr   $4, %bl
    mov   glyph_nibbles(,%ebx,4), %edx
    call  *C_HEAD
    mov   %ah, %bl
    and   $0x0F, %bl
    mov   glyph_nibbles(,%ebx,4), %edx
    call  *C_TAIL
    add   C_PITCH, %di
    dec   %bp
    jnz   1b
    RESTORE_CALLER_REGS_AND_RETURN

/* The first n of the four pixel bytes in EDX stored at ES:DI + \at (EDX changed). */
.macro STORES n, at
marker_store_\n\()_\at:
    .if \n == 4
    mov   %edx, %es:\at(%di)
    .elseif \n == 3
    mov   %dx, %es:\at(%di)
    shr   $16, %edx
    mov   %dl, %es:\at+2(%di)
    .elseif \n == 2
    mov   %dx, %es:\at(%di)
    .elseif \n == 1
    mov   %dl, %es:\at(%di)
    .endif
    ret
.endm
    .irp n, 1,2,3,4
    STORES \n, 0
    .endr
    .irp n, 0,1,2,3,4
    STORES \n, 4
    .endr

/* The head and tail routines of a cell of each width from 1 to 8, by width. */
    .section .rodata.marker_stores, "a"
    .balign 2
    .globl marker_stores
marker_stores:
    .word marker_store_1_0, marker_store_0_4
    .word marker_store_2_0, marker_store_0_4
    .word marker_store_3_0, marker_store_0_4
    .word marker_store_4_0, marker_store_0_4
    .word marker_store_4_0, marker_store_1_4
    .word marker_store_4_0, marker_store_2_4
    .word marker_store_4_0, marker_store_3_4
    .word marker_store_4_0, marker_store_4_4
    .text

    .section .note.GNU-stack, "", @progbits

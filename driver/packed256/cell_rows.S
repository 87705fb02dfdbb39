/* bk_draw_cells of the 256-colour back end: a row of alphanumeric cells, each with its
   own colours, from one table of masks.  glyph_bytes made for the colours FFh and 00h
   holds, for every definition byte, eight mask bytes (FFh for a 1 bit); a row's eight
   pixels are then two aligned 32-bit stores of bg ^ (mask & (fg ^ bg)), the colours
   repeated in each byte of EBP and EDX.  The cell's columns right of the glyph and its
   rows below it are stored in the background by 32-bit stores.  The loop takes cells
   8 or 12 pixels wide at x mod 4 = 0 with an 8-pixel glyph, the plane mask full and
   the area buffer free for the table; a cell with a row across a bank's end, and every
   cell of other runs, goes to the run's one_cell. */
#include "install/display_vars.h"
#include "backends/loop_macros.inc"
#include "gateway/cell_run.h"
#include "gateway/char_set.h"

#define glyph_bytes area_vertices
#define AREA_OPEN 0x0008            /* draw_flag::area_open (interface/globals.h) */
#define MASK_PAIR 0x00FF            /* foreground FFh, background 00h */
    .code16
    .text

/* One glyph row from the definition byte at FS:\k(SI) to ES:DI, or with \second to the
   row after it at ES:DI + BP (EBX's high bytes 0). */
.macro AT disp, second
    .if \second
    mov   %eax, %es:\disp(%bp,%di)
    .else
    mov   %eax, %es:\disp(%di)
    .endif
.endm
.macro MASK_ROW k, second
    movzbl %fs:\k(%si), %ebx
    mov   glyph_bytes(,%ebx,8), %eax
    and   %edx, %eax
    xor   cells_bg4, %eax
    AT    0, \second
    mov   glyph_bytes+4(,%ebx,8), %eax
    and   %edx, %eax
    xor   cells_bg4, %eax
    AT    4, \second
.endm

/* The loops (internal calls; EDX the colours' difference, cells_bg4 the background, in
   every byte, BP the pitch; DI ends below the last row, modulo 64 KB).  rows_q0: CX
   turns of two glyph rows from FS:SI; rows_q1: the same entered at a turn's second
   row, SI one byte before the first definition byte, DI one row above the first row.
   beside: the background in the four pixels right of the glyph in CX rows (DI kept).
   below: the background in BX rows of the cell. */
rows_q0:
    MASK_ROW 0, 0
rows_q1:
    MASK_ROW 1, 1
    add   cells_step, %di
    add   $2, %si
    loop  rows_q0
    ret
rows_odd:
    sub   %bp, %di
    jmp   rows_q1
/* CX glyph rows (at least 1) from FS:SI by the loop above, entered at the row that
   leaves an even number. */
rows_n:
    mov   %cx, %bx
    and   $1, %bx
    sub   %bx, %si
    add   %bx, %cx
    shr   $1, %cx
    add   %bx, %bx
    jmp   *rows_entry(%bx)
beside:
    push  %di
    mov   cells_bg4, %eax
1:  mov   %eax, %es:8(%di)
    add   cells_pitch, %di
    loop  1b
    pop   %di
    ret
below:
    mov   cells_bg4, %eax
1:  mov   cells_dwords, %cx
    rep stosl
    add   cells_skip, %di
    dec   %bx
    jnz   1b
    ret

/* A whole cell from ES:DI, FS:SI biased as for the loop's entry (internal call; a
   cell of glyph rows alone goes to the entry straight from the loop). */
cell_rows:
    cmpb  $0, cells_beside
    je    1f
    mov   cells_glyph_rows, %cx
    call  beside
1:  mov   cells_turns, %cx
    call  *cells_glyph_loop
    mov   cells_below_rows, %bx
    test  %bx, %bx
    jnz   below
    ret

/* cells_glyph rows of a cell from ES:DI and FS:SI (not biased), then cells_below rows
   of its background (internal call): a part of a cell across a bank's end. */
cell_part:
    mov   cells_glyph, %cx
    jcxz  2f
    cmpb  $0, cells_beside
    je    3f
    call  beside
    mov   cells_glyph, %cx
3:  call  rows_n
2:  mov   cells_below, %bx
    test  %bx, %bx
    jnz   below
    ret

/* The bank of EDI selected (EDX kept). */
cells_bank:
    pushl %edx
    SELECT_BANK_OF_EDI
    popl  %edx
    ret

/* The run's record is copied to cells_run, whose cells pointer and count the loop
   moves on.  Runs the loop does not take go through the same loop with cells_fast 0:
   every cell to one_cell. */
#define RUN(field) cells_run+CELL_RUN_##field
    .globl bk_draw_cells
bk_draw_cells:
    SAVE_CALLER_REGS
    TAKE_CELL_RUN
    mov   RUN(COLOURS), %si         /* the colours, at a fixed place */
    mov   $cells_colours, %di
    mov   $16, %cx
    rep movsw
    movzwl display_vars+DV_BYTES_PER_LINE, %edx
    mov   %dx, cells_pitch
    lea   (%edx,%edx), %eax
    mov   %ax, cells_step
    movzwl RUN(TOP), %eax
    imul  %edx, %eax
    mov   %eax, cells_row_start
    movzwl RUN(X), %ecx
    add   %ecx, %eax
    mov   %eax, cells_linear
    movzwl RUN(WIDTH), %eax
    mov   %eax, cells_width
    andl  $0, cells_limit           /* the first cell looks at its bank */
    movb  $0, cells_fast
    movb  $0, cells_beside
    movw  $0, cells_base
    sub   %ax, %dx
    mov   %dx, cells_skip           /* pitch - width */
    add   %ax, %dx
    shr   $2, %ax
    mov   %ax, cells_dwords
    shl   $2, %ax
    /* The loop's own runs: cells 8 or 12 pixels wide at x mod 4 = 0 (the pitch a
       multiple of 4), an 8-pixel glyph of at least one row, the plane mask full and
       the area buffer free. */
    cmpb  $0xFF, plane_mask
    jne   cells_go
    cmpb  $0, drawing_enabled
    je    cells_go
    cmpw  $8, RUN(GLYPH_WIDTH)
    jne   cells_go
    cmp   $8, %ax
    je    2f
    cmp   $12, %ax
    jne   cells_go
    incb  cells_beside
2:  or    %dx, %cx
    test  $3, %cl
    jnz   cells_go
    mov   RUN(GLYPH_HEIGHT), %ax
    mov   RUN(HEIGHT), %cx
    sub   %ax, %cx
    jb    cells_go
    test  %ax, %ax
    jz    cells_go
    testb $AREA_OPEN, draw_flags
    jnz   cells_go
    cmpw  $0, area_keep
    jne   cells_go
    incb  cells_fast
    mov   %ax, cells_glyph_rows
    mov   %cx, cells_below_rows
    add   %ax, %cx
    dec   %cx
    movzwl %cx, %ecx
    imul  %edx, %ecx
    add   cells_width, %ecx
    dec   %ecx
    mov   %ecx, cells_span          /* from a cell's first pixel to its last */
    and   $1, %ax                   /* odd: entered at a turn's second row, one */
    sub   %ax, cells_base           /* byte before the first */
    mov   %ax, %bx
    add   cells_glyph_rows, %ax
    shr   $1, %ax
    mov   %ax, cells_turns
    add   %bx, %bx
    mov   rows_entry(%bx), %dx
    mov   %dx, cells_glyph_loop
    cmpb  $0, cells_beside          /* a cell of glyph rows alone: the loop itself */
    jne   3f
    cmpw  $0, cells_below_rows
    jne   3f
    mov   %dx, cells_routine
    jmp   4f
3:  movw  $cell_rows, cells_routine
4:
    /* The table of masks. */
    cmpw  $MASK_PAIR, bytes_pair
    jne   4f
    cmpb  $0, glyph_bytes_valid
    jne   cells_go
4:  mov   $MASK_PAIR, %bx          /* the nibbles' masks, then each byte's two */
    call  build_nibbles
    movw  $MASK_PAIR, bytes_pair
    movb  $1, glyph_bytes_valid
    mov   $glyph_bytes, %di
    mov   $glyph_nibbles, %bx
5:  mov   (%bx), %edx
    mov   $glyph_nibbles, %si
    mov   $16, %cx
6:  mov   %edx, %eax
    stosl
    lodsl
    stosl
    loop  6b
    add   $4, %bx
    cmp   $glyph_nibbles + 64, %bx
    jb    5b
cells_go:
    mov   cells_plane0, %ax
    add   %ax, cells_base
    cmpw  $0, RUN(COUNT)
    je    cells_end
    xor   %esi, %esi                /* the high halves of ESI and EBX stay 0 */
    xor   %ebx, %ebx
    mov   cells_pitch, %bp
cells_segments:
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    mov   cells_plane0+2, %fs
cell:
    lgs   RUN(CELLS), %bx
    mov   %gs:(%bx), %cx            /* CL the code, CH the colour byte */
    add   RUN(STRIDE), %bx
    mov   %bx, RUN(CELLS)
    /* The colours: EDX the foreground's difference from the background. */
    movzbl %ch, %ebx
    and   $0x0F, %bl
    movzbl cells_colours(%bx), %edx
    shr   $4, %ch
    mov   %ch, %bl
    movzbl cells_colours+16(%bx), %eax
    xor   %eax, %edx
    imul  $0x01010101, %edx, %edx
    imul  $0x01010101, %eax, %eax
    mov   %eax, cells_bg4
    /* The definition; a code outside the set counts as its first. */
    sub   cells_first, %cl
    cmp   cells_codes, %cl
    jbe   5f
    xor   %cl, %cl
5:  mov   %cl, %bl
    lgs   cells_index, %si
    mov   %gs:(%esi,%ebx,2), %si
    add   cells_base, %si
    /* Below cells_limit the cell lies wholly in the bank selected; else in one bank:
       that bank selected and the limit made for it; across a bank's end between two
       of its rows: the rows before it, then the others from the next bank's start. */
    mov   cells_linear, %edi
    cmp   cells_limit, %edi
    jae   cell_bank
cell_draw:
    mov   cells_turns, %cx
    call  *cells_routine
cell_next:
    mov   cells_width, %eax
    add   %eax, cells_linear
    decw  RUN(COUNT)
    jnz   cell
cells_end:
    RESTORE_CALLER_REGS
    retl

cell_bank:
    cmpb  $0, cells_fast
    je    cell_alone
    movzwl %di, %eax
    add   cells_span, %eax
    cmp   $0xFFFF, %eax
    ja    cell_across
    call  cells_bank
    mov   %edi, %eax
    xor   %ax, %ax
    add   $0x10000, %eax
    sub   cells_span, %eax
    mov   %eax, cells_limit
    jmp   cell_draw

cell_across:
    mov   cells_width, %ax
    dec   %ax
    add   %di, %ax
    jc    cell_alone                /* the first row reaches the next bank */
    not   %ax
    push  %dx
    xor   %dx, %dx
    divw  cells_pitch
    inc   %ax                       /* the rows that end in this bank */
    mov   %ax, %cx
    mulw  cells_pitch
    add   %di, %ax
    mov   %ax, cells_lower          /* where the rows in the next bank start */
    adc   $0, %dx
    pop   %ax
    xchg  %ax, %dx                  /* EDX the colours again */
    test  %ax, %ax
    jz    cell_alone                /* the next row starts in this bank */
    andl  $0, cells_limit           /* the next cell looks at its bank again */
    mov   cells_glyph_rows, %ax
    and   $1, %ax
    add   %ax, %si                  /* SI the first definition byte */
    mov   cells_glyph_rows, %ax
    cmp   %ax, %cx
    jae   6f
    mov   %cx, %ax
6:  mov   %ax, cells_upper_glyph    /* this bank's glyph rows and rows below */
    sub   %ax, %cx
    mov   %cx, cells_upper_below
    /* The part in the bank selected first: the lower one when the next bank is the
       selected one (as a cell before left it), so that one bank change serves. */
    mov   %edi, %eax
    shr   $16, %eax
    inc   %ax
    cmp   display_vars+DV_CURRENT_BANK, %al
    jne   7f
    push  %di
    push  %si
    mov   cells_lower, %di
    add   $0x10000, %edi
    add   cells_upper_glyph, %si
    call  cell_lower
    sub   $0x10000, %edi
    pop   %si
    pop   %di
    call  cell_upper
    jmp   cell_next
7:  call  cell_upper
    mov   cells_lower, %di
    add   $0x10000, %edi
    call  cell_lower
    jmp   cell_next

/* The rows of a cell across a bank's end in its bank (ES:DI, FS:SI at their first),
   and those in the next bank (internal calls). */
cell_upper:
    mov   cells_upper_glyph, %ax
    mov   %ax, cells_glyph
    mov   cells_upper_below, %ax
    mov   %ax, cells_below
    call  cells_bank
    jmp   cell_part
cell_lower:
    mov   cells_glyph_rows, %ax
    sub   cells_upper_glyph, %ax
    mov   %ax, cells_glyph
    mov   cells_below_rows, %ax
    sub   cells_upper_below, %ax
    mov   %ax, cells_below
    call  cells_bank
    jmp   cell_part

/* A cell the loop does not take: by the run's one_cell. */
cell_alone:
    push  %ds
    pop   %es
    andl  $0, cells_limit
    mov   RUN(CELLS), %edx
    sub   RUN(STRIDE), %dx          /* the cell's bytes */
    mov   cells_linear, %ax
    sub   cells_row_start, %ax      /* its x */
    calll *RUN(ONE_CELL)
    xor   %esi, %esi
    xor   %ebx, %ebx
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    mov   cells_plane0+2, %fs
    jmp   cell_next

    .bss
    .balign 4
cells_run:        .skip CELL_RUN_SIZE
cells_colours:    .skip 32          /* the run's colours: foreground, background */
cells_width:      .long 0           /* the cell's width */
cells_span:       .long 0           /* from a cell's first pixel to its last */
cells_linear:     .long 0           /* the cell's first pixel */
cells_row_start:  .long 0           /* the linear address of x = 0 in the top row */
cells_limit:      .long 0           /* cells from here on are not wholly in the bank */
cells_index:      .long 0           /* far pointers: the set's index table */
cells_plane0:     .long 0           /* and definitions */
cells_bg4:        .long 0           /* the cell's background in every byte */
cells_pitch:      .word 0
cells_step:       .word 0           /* twice the pitch */
cells_base:       .word 0           /* the definitions' offset, less the entry's bias */
cells_turns:      .word 0           /* turns of the glyph rows' loop */
cells_glyph_loop: .word 0           /* where the glyph rows' loop is entered */
cells_routine:    .word 0           /* what draws a whole cell */
cells_skip:       .word 0           /* from the end of a row of the cell to the next */
cells_dwords:     .word 0           /* 32-bit words of a row of the cell */
cells_glyph_rows: .word 0           /* the glyph's rows */
cells_below_rows: .word 0           /* and the cell's rows below them */
cells_upper_glyph: .word 0          /* a cell across a bank's end: the glyph rows */
cells_upper_below: .word 0          /* and rows below them in its bank, */
cells_lower:      .word 0           /* the offset of its first row in the next */
cells_glyph:      .word 0           /* the part being drawn: its glyph rows */
cells_below:      .word 0           /* and its rows below the glyph */
cells_first:      .byte 0           /* the set's first code */
cells_codes:      .byte 0           /* and its last code's distance from it */
cells_fast:       .byte 0           /* 1: the loop draws the run's cells */
cells_beside:     .byte 0           /* 1: the cells are 12 pixels wide */

    .section .rodata.cell_rows, "a"
    .balign 2
rows_entry:       .word rows_q0, rows_odd   /* by the rows' bias */

    .section .note.GNU-stack, "", @progbits

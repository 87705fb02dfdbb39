/* One alphanumeric cell of the 16-colour back end in write mode 3 (Set/Reset enabled
   for every plane, the Bit Mask FFh, replace), from cell16_job (cells.h): an 8-pixel
   glyph in a cell 8 pixels wide at x mod 8 = 0 or 12 wide at x mod 8 = 0 or 4, or the
   rows of such a cell that lie in the bank selected (the glyph rows among them first,
   none at all in the part below a glyph).  With Set/Reset the background, the cell's pixels outside the
   glyph's whole byte are painted by their masks (a read first where the byte holds
   pixels of another cell); the glyph's whole byte of the top row is painted and read,
   which loads the latches with the background; with Set/Reset the foreground, each
   glyph row's whole byte is written from its definition bits alone, the latches giving
   the 0 bits the background, and at x mod 8 = 4 the byte shared with the cell before
   takes its glyph bits by an `and`, which reads it first.  Called from compiled code;
   keeps EBX, ESI, EDI, EBP and ES. */
#include "planar16/cells.h"
#include "install/display_vars.h"
#include "backends/loop_macros.inc"
#include "gateway/cell_run.h"
#include "gateway/char_set.h"
    .code16
    .text

#define JOB(field) cell16_job+CELL16_##field

/* CX rows from ES:BX down by BP: \op with the byte \mask. */
.macro DOWN op, mask, at=0
9:  .ifc \op, rw
    mov   %es:\at(%bx), %al
    .endif
    movb  $\mask, %es:\at(%bx)
    add   %bp, %bx
    loop  9b
.endm

/* Set/Reset = \colour (a job byte). */
.macro SET_RESET colour
    mov   \colour, %ah
    mov   $0x00, %al
    mov   $0x3CE, %dx
    out   %ax, %dx
.endm

    .globl cell16
cell16:
    SAVE_CALLER_REGS
    mov   JOB(SEGMENT), %es
    lfs   JOB(DEFINITION), %si
    mov   JOB(OFFSET), %di
    mov   JOB(PITCH), %bp
    SET_RESET JOB(BG)
    mov   JOB(ROWS), %cx            /* the rows below the glyph */
    sub   JOB(GLYPH_ROWS), %cx
    mov   %di, %bx
    add   JOB(GLYPH_SPAN), %bx
    cmpb  $2, JOB(SHAPE)
    je    shape_right
    /* The glyph's byte first: the rows below it, then the four pixels right of the
       glyph in every row of a 12-pixel cell. */
    jcxz  1f
    DOWN  w, 0xFF
1:  cmpb  $0, JOB(SHAPE)
    je    2f
    mov   JOB(ROWS), %cx
    mov   %di, %bx
    DOWN  rw, 0xF0, 1
2:  movb  $0xFF, %es:(%di)          /* the latches: the background */
    mov   %es:(%di), %al
    SET_RESET JOB(FG)
    mov   JOB(GLYPH_ROWS), %cx
    jcxz  4f
    mov   %di, %bx
3:  lodsb %fs:(%si)
    mov   %al, %es:(%bx)
    add   %bp, %bx
    loop  3b
4:  RESTORE_CALLER_REGS_AND_RETURN

/* x mod 8 = 4: the glyph's pixels 0 to 3 in the low half of the byte shared with the
   cell before, pixels 4 to 7 in the high half of the whole byte after it. */
shape_right:
    inc   %bx
    jcxz  1f
    DOWN  w, 0xFF, 0
1:  mov   JOB(ROWS), %cx
    mov   %di, %bx
    DOWN  rw, 0x0F
    movb  $0xFF, %es:1(%di)         /* the latches: the background */
    mov   %es:1(%di), %al
    SET_RESET JOB(FG)
    mov   JOB(GLYPH_ROWS), %cx
    jcxz  4f
    mov   %di, %bx
2:  lodsb %fs:(%si)
    shl   $4, %al
    mov   %al, %es:1(%bx)
    add   %bp, %bx
    loop  2b
    sub   JOB(GLYPH_ROWS), %si
    mov   JOB(GLYPH_ROWS), %cx
    mov   %di, %bx
3:  lodsb %fs:(%si)
    shr   $4, %al
    and   %al, %es:(%bx)
    add   %bp, %bx
    loop  3b
4:  RESTORE_CALLER_REGS_AND_RETURN

/* bk_draw_cells: a run of cells 8 or 12 pixels wide at x mod 4 = 0 with an 8-pixel
   set, cell by cell through cell16 under one masked-colour set-up (cells.cpp), a cell
   across a bank's end between two of its rows in two parts; a cell with a row across
   it, and every cell of other runs, by the run's one_cell.  The run's record is copied
   to cells_run, whose x, cells pointer and count the loop moves on. */
#define RUN(field) cells_run+CELL_RUN_##field
    .globl bk_draw_cells
bk_draw_cells:
    SAVE_CALLER_REGS
    TAKE_CELL_RUN
    mov   display_vars+DV_BYTES_PER_LINE, %bp
    mov   %bp, JOB(PITCH)
    mov   display_vars+DV_WINDOW_SEGMENT, %ax
    mov   %ax, JOB(SEGMENT)
    movzwl RUN(TOP), %eax
    movzwl %bp, %edx
    imul  %edx, %eax
    mov   %eax, cells_row_start
    mov   RUN(HEIGHT), %ax
    dec   %ax
    mul   %bp
    inc   %ax
    mov   %ax, cells_span           /* from a cell's first byte to its last row's second */
    movb  $0, cells_fast
    movb  $0, cells_set_up
    cmpb  $0, drawing_enabled
    je    2f
    cmpw  $8, RUN(GLYPH_WIDTH)
    jne   2f
    mov   RUN(WIDTH), %ax
    cmp   $8, %ax
    je    3f
    cmp   $12, %ax
    jne   2f
3:  testb $3, RUN(X)
    jnz   2f
    mov   RUN(GLYPH_HEIGHT), %ax
    test  %ax, %ax
    jz    2f
    cmp   RUN(HEIGHT), %ax
    ja    2f
    incb  cells_fast
2:  cmpw  $0, RUN(COUNT)
    je    cells_end
cell:
    movzwl RUN(X), %edi
    shr   $3, %edi
    add   cells_row_start, %edi     /* the cell's first byte */
    mov   RUN(HEIGHT), %cx          /* its rows in this bank: all, or those before the */
    mov   cells_span, %ax           /* end when the next starts in the next bank */
    add   %di, %ax
    jnc   4f
    mov   $0xFFFE, %ax
    sub   %di, %ax
    jb    cell_alone
    xor   %dx, %dx
    div   %bp
    inc   %ax
    mov   %ax, %cx
    mul   %bp
    add   %di, %ax
    adc   $0, %dx
    jz    cell_alone
4:  cmpb  $0, cells_fast
    je    cell_alone
    mov   %cx, cells_here
    cmpb  $0, cells_set_up
    jne   5f
    calll cells_masked_setup
    movb  $1, cells_set_up
5:  lgs   RUN(CELLS), %bx
    mov   %gs:(%bx), %cx            /* CL the code, CH the colour byte */
    mov   RUN(COLOURS), %si
    movzbl %ch, %ebx
    and   $0x0F, %bl
    mov   (%bx,%si), %al
    mov   %al, JOB(FG)
    shr   $4, %ch
    mov   %ch, %bl
    mov   16(%bx,%si), %al
    mov   %al, JOB(BG)
    sub   cells_first, %cl          /* a code outside the set counts as its first */
    cmp   cells_codes, %cl
    jbe   6f
    xor   %cl, %cl
6:  mov   %cl, %bl
    lgs   cells_index, %si
    movzwl %si, %esi
    mov   %gs:(%esi,%ebx,2), %ax
    add   cells_plane0, %ax
    mov   %ax, JOB(DEFINITION)
    mov   cells_plane0+2, %ax
    mov   %ax, JOB(DEFINITION)+2
    mov   $0, %al                   /* the shape */
    cmpw  $8, RUN(WIDTH)
    je    7f
    inc   %ax
    testb $4, RUN(X)
    jz    7f
    inc   %ax
7:  mov   %al, JOB(SHAPE)
    xor   %ax, %ax
    mov   cells_here, %cx
    call  cell_part
    mov   cells_here, %ax
    mov   RUN(HEIGHT), %cx
    sub   %ax, %cx
    jbe   8f
    movzwl %ax, %eax                /* the rows in the next bank */
    movzwl %bp, %edx
    imul  %edx, %eax
    add   %eax, %edi
    mov   cells_here, %ax
    call  cell_part
8:  mov   JOB(FG), %al
    mov   %al, masked_setup_state+2 /* what Set/Reset holds now */
cell_next:
    mov   RUN(STRIDE), %ax
    add   %ax, RUN(CELLS)
    mov   RUN(WIDTH), %ax
    add   %ax, RUN(X)
    decw  RUN(COUNT)
    jnz   cell
cells_end:
    calll cells_masked_done
    RESTORE_CALLER_REGS_AND_RETURN

cell_alone:
    mov   RUN(X), %ax
    mov   RUN(CELLS), %edx
    calll *RUN(ONE_CELL)
    movb  $0, cells_set_up
    jmp   cell_next

/* CX rows of the cell from row AX on, its first byte at linear address EDI (internal
   call; BP the pitch). */
cell_part:
    mov   %di, JOB(OFFSET)
    mov   %cx, JOB(ROWS)
    add   %ax, JOB(DEFINITION)
    mov   RUN(GLYPH_HEIGHT), %dx
    sub   %ax, %dx
    jae   1f
    xor   %dx, %dx
1:  cmp   %cx, %dx
    jbe   2f
    mov   %cx, %dx
2:  mov   %dx, JOB(GLYPH_ROWS)
    mov   %dx, %ax
    mul   %bp
    mov   %ax, JOB(GLYPH_SPAN)
    SELECT_BANK_OF_EDI
    calll cell16
    ret

    .bss
    .balign 4
cells_run:        .skip CELL_RUN_SIZE
cells_row_start:  .long 0           /* the linear address of x = 0 in the top row */
cells_index:      .long 0           /* far pointers: the set's index table */
cells_plane0:     .long 0           /* and definitions */
cells_span:       .word 0
cells_here:       .word 0           /* the cell's rows in the first bank */
cells_first:      .byte 0           /* the set's first code */
cells_codes:      .byte 0           /* and its last code's distance from it */
cells_fast:       .byte 0           /* 1: the cells go through cell16 */
cells_set_up:     .byte 0           /* 1: the masked-colour set-up is made */

    .section .note.GNU-stack, "", @progbits

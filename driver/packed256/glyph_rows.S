/* The 8-pixel bit-map cells of the 256-colour back end, with the plane mask full.  The
   opaque cell: each definition byte's two nibbles looked up in glyph_nibbles (their
   four pixel bytes each) and stored with no read as aligned words: two 32-bit words a
   row at a window offset of 4n, four 16-bit words at 4n + 2, and at an odd offset a
   byte, three words and a byte; the rows go two at a time.  glyph_opaque8 draws rows
   of such a cell in the bank selected for compiled code (glyph8_job, glyphs.cpp; keeps
   EBX, ESI, EDI, EBP and ES; 32-bit near return).  The transparent cell: its 1 bits
   stored one by one.  bk_draw_glyph and bk_draw_glyph_transparent draw the common
   cell themselves and hand the others to the compiled code. */
#include "install/display_vars.h"
#include "common/loop_macros.inc"
    .code16
    .text

#define G_OFFSET     glyph8_job+0
#define G_ROWS       glyph8_job+2
#define G_PITCH      glyph8_job+4
#define G_SEGMENT    glyph8_job+6
#define G_DEFINITION glyph8_job+8    /* far pointer: offset, segment */

/* EDX = the four pixel bytes of the high or low nibble of \byte (AL or AH). */
.macro NIBBLE byte, high
    mov   \byte, %bl
    .if \high
    shr   $4, %bl
    .else
    and   $0x0F, %bl
    .endif
    mov   glyph_nibbles(,%ebx,4), %edx
.endm
/* Stores \reg at displacement \disp of the row at DI, or with \second of the row
   after it at DI + BP. */
.macro AT reg, disp, second
    .if \second
    mov   \reg, %es:\disp(%bp,%di)
    .else
    mov   \reg, %es:\disp(%di)
    .endif
.endm
/* The row of the definition byte in \byte, by the alignment of its offset. */
.macro ROW_DWORDS byte, second
    NIBBLE \byte, 1
    AT    %edx, 0, \second
    NIBBLE \byte, 0
    AT    %edx, 4, \second
.endm
.macro ROW_WORDS byte, second
    NIBBLE \byte, 1
    AT    %dx, 0, \second
    shr   $16, %edx
    AT    %dx, 2, \second
    NIBBLE \byte, 0
    AT    %dx, 4, \second
    shr   $16, %edx
    AT    %dx, 6, \second
.endm
/* The byte rotated left by one: its high nibble gives pixels 1 to 4, its low nibble
   pixels 5, 6, 7 and 0. */
.macro ROW_ODD byte, second
    rol   $1, \byte
    NIBBLE \byte, 1
    AT    %dx, 1, \second
    shr   $16, %edx
    AT    %dx, 3, \second
    NIBBLE \byte, 0
    AT    %dx, 5, \second
    shr   $16, %edx
    AT    %dl, 7, \second
    AT    %dh, 0, \second
.endm

/* The rows by \row: an odd one first, then two at a time from one 16-bit read of the
   definition (CX the pitch, BP the rows). */
.macro ROWS row
    test  $1, %bp
    jz    1f
    lodsb %fs:(%si)
    \row  %al, 0
    add   %cx, %di
1:  shr   $1, %bp
    jz    3f
    mov   %bp, row_pairs
    mov   %cx, %bp
    add   %cx, %cx
2:  lodsw %fs:(%si)
    \row  %al, 0
    \row  %ah, 1
    add   %cx, %di
    decw  row_pairs
    jnz   2b
3:  ret
.endm

/* The rows of a cell (internal call): FS:SI its first definition byte, ES:DI its
   first pixel, CX the pitch, BP the rows (at least one), EBX 0; CX and BP are used up. */
rows8:
    test  $1, %di
    jnz   rows8_odd
    test  $2, %di
    jnz   rows8_words
    ROWS  ROW_DWORDS
rows8_words:
    ROWS  ROW_WORDS
rows8_odd:
    ROWS  ROW_ODD

    .globl glyph_opaque8
glyph_opaque8:
    SAVE_CALLER_REGS
    mov   G_SEGMENT, %es
    mov   G_DEFINITION+2, %fs
    mov   G_DEFINITION, %si
    mov   G_OFFSET, %di
    mov   G_PITCH, %cx
    mov   G_ROWS, %bp
    xor   %ebx, %ebx
    call  rows8
    RESTORE_CALLER_REGS_AND_RETURN

/* The 8-pixel transparent cell's rows (internal call, registers as for rows8): the 1
   bits store transparent_colour, with no read, the 0 bits leave their pixels alone. */
.macro SET_PIXEL k
    shl   $1, %al
    jnc   1f
    mov   %dl, %es:\k(%di)
1:
.endm
transparent8:
    mov   transparent_colour, %dl
transparent8_row:
    lodsb %fs:(%si)
    SET_PIXEL 0
    SET_PIXEL 1
    SET_PIXEL 2
    SET_PIXEL 3
    SET_PIXEL 4
    SET_PIXEL 5
    SET_PIXEL 6
    SET_PIXEL 7
    add   %cx, %di
    dec   %bp
    jnz   transparent8_row
    ret

/* The 8-pixel cell of bk_draw_glyph and bk_draw_glyph_transparent (internal call
   after the entry saved the caller's registers, with the arguments as they came: x in
   AX, top in DX, the definition in ECX (offset low), on the stack the cell width and
   height): drawn by the rows routine at cell_rows when the plane mask is full, a graphics
   mode is in force, the cell lies wholly on the screen and no row crosses a bank's end;
   the carry set when it is left to the compiled code, with AX, CX and DX as they came. */
#define MODE_WIDTH  10      /* ModeRecord fields */
#define MODE_HEIGHT 12
#define CELL_WIDTH  24(%esp)   /* after the entry's 18 bytes and the call */
#define CELL_HEIGHT 28(%esp)
cell8:
    cmpb  $8, CELL_WIDTH
    jne   9f
    cmpb  $0xFF, plane_mask
    jne   9f
    cmpb  $0, drawing_enabled
    je    9f
    movzbw CELL_HEIGHT, %bp
    test  %bp, %bp
    jz    9f
    mov   mode_record, %bx
    mov   MODE_WIDTH(%bx), %si      /* on the screen: unsigned compares, so negative */
    sub   $8, %si                   /* x and top fail too */
    cmp   %si, %ax
    ja    9f
    mov   MODE_HEIGHT(%bx), %si
    sub   %bp, %si
    jc    9f
    cmp   %si, %dx
    ja    9f
    movzwl display_vars+DV_BYTES_PER_LINE, %ebx
    movzwl %dx, %edi
    imul  %ebx, %edi
    movzwl %ax, %esi
    add   %esi, %edi                /* EDI = the first pixel's linear address */
    movzwl %bp, %esi
    dec   %esi
    imul  %ebx, %esi
    movzwl %di, %ebx
    lea   7(%ebx,%esi), %esi        /* the last pixel's offset from the window's start */
    movw  $0, first_bank_rows
    cmp   $0xFFFF, %esi
    jbe   2f
    /* Across the bank's end: drawn here when it falls between two rows. */
    cmp   $0xFFF8, %bx
    ja    9f                        /* the first row crosses it */
    pushl %eax
    pushl %edx
    mov   $0xFFF8, %ax
    sub   %bx, %ax
    xor   %dx, %dx
    divw  display_vars+DV_BYTES_PER_LINE
    inc   %ax                       /* the rows that end in the first bank */
    mov   %ax, first_bank_rows
    mulw  display_vars+DV_BYTES_PER_LINE
    add   %bx, %ax
    adc   $0, %dx                   /* DX 0: the next row starts in the first bank */
    test  %dx, %dx
    popl  %edx
    popl  %eax
    jz    9f
2:  mov   %edi, %edx
    shr   $16, %edx
    cmp   display_vars+DV_CURRENT_BANK, %dl
    je    1f
    mov   $display_vars, %eax
    calll *board_routines           /* routine 0, select_bank: keeps every register */
1:  mov   %cx, %si
    shr   $16, %ecx
    mov   %cx, %fs
    mov   display_vars+DV_BYTES_PER_LINE, %cx
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    xor   %ebx, %ebx
    mov   first_bank_rows, %ax
    test  %ax, %ax
    jz    3f
    sub   %ax, %bp
    push  %bp
    mov   %ax, %bp
    call  *cell_rows
    pop   %bp
    mov   display_vars+DV_BYTES_PER_LINE, %cx
    movzbl display_vars+DV_CURRENT_BANK, %edx
    inc   %dx                       /* the rest from the next bank's start */
    mov   $display_vars, %eax
    calll *board_routines
3:  call  *cell_rows
    clc
    ret
9:  stc
    ret

/* The entries: the caller's registers saved, the colours made ready for the rows
   routine, the cell drawn, or handed to \general with the arguments as they came (the
   callee pops the \pop bytes of them on the stack). */
#define ARG_FG      30(%esp)   /* after the 18 bytes the entry pushes */
#define ARG_BG      34(%esp)
.macro CELL8_ENTRY colours, rows, general, pop
    SAVE_CALLER_REGS
    \colours
    movw  $\rows, cell_rows
    call  cell8
    RESTORE_CALLER_REGS
    jc    \general
    retl  $\pop
.endm

/* glyph_nibbles for the colours in BL (foreground) and BH (internal call; keeps EAX,
   ECX and EDX): entry 0 the background in every byte, then entries 2m and 2m + 1
   from entry m, its pixels one place to the left and the last the background's or
   the foreground's. */
build_nibbles:
    mov   %bx, nibbles_pair
    movzbl %bl, %ebp
    shl   $24, %ebp
    movzbl %bh, %ebx
    imul  $0x01010101, %ebx, %edi
    mov   %edi, glyph_nibbles
    shl   $24, %ebx
    xor   %esi, %esi
1:  mov   glyph_nibbles(,%esi,4), %edi
    shr   $8, %edi
    add   %ebx, %edi
    mov   %edi, glyph_nibbles(,%esi,8)
    sub   %ebx, %edi
    add   %ebp, %edi
    mov   %edi, glyph_nibbles+4(,%esi,8)
    inc   %si
    cmp   $8, %si
    jb    1b
    ret

/* bk_draw_glyph: glyph_nibbles made for the cell's two colours when it holds others,
   whether the cell is drawn here or not (the compiled code's 8-pixel cells rely on it). */
.macro NIBBLES_HELD
    mov   ARG_FG, %bl
    mov   ARG_BG, %bh
    cmp   nibbles_pair, %bx
    je    8f
    call  build_nibbles
8:
.endm
    .globl bk_draw_glyph
bk_draw_glyph:
    CELL8_ENTRY NIBBLES_HELD, rows8, draw_glyph_general, 16

/* bk_draw_glyph_transparent: the colour for transparent8. */
.macro TRANSPARENT_COLOUR
    mov   ARG_FG, %bl
    mov   %bl, transparent_colour
.endm
    .globl bk_draw_glyph_transparent
bk_draw_glyph_transparent:
    CELL8_ENTRY TRANSPARENT_COLOUR, transparent8, draw_glyph_transparent, 12

    .bss
    .balign 2
first_bank_rows: .word 0            /* rows before the bank's end, 0 when none */
row_pairs:       .word 0            /* pairs of rows left */
cell_rows:       .word 0            /* the rows routine of the cell in progress */
/* The four pixel bytes of each nibble of a definition byte, its high bit leftmost, for
   the colours in nibbles_pair (foreground low; at first 0 and 0, which the table's
   zeros are). */
    .balign 4
glyph_nibbles:   .skip 64
nibbles_pair:    .word 0

    .section .note.GNU-stack, "", @progbits

/* The 8-pixel bit-map cells of the 256-colour back end, with the plane mask full.  The
   opaque cell: each definition byte's two nibbles looked up in glyph_nibbles (their
   four pixel bytes each) and stored with no read as aligned words: two 32-bit words a
   row at a window offset of 4n, four 16-bit words at 4n + 2, and at an odd offset a
   byte, three words and a byte; the rows go two at a time.  glyph_opaque8 draws rows
   of such a cell in the bank selected for compiled code (glyph8_job, glyphs.cpp; keeps
   EBX, ESI, EDI, EBP and ES; 32-bit near return).  The transparent cell: its 1 bits
   stored where both pixels of an aligned word are set as one word, else one by one.
   bk_draw_glyph draws the common cell itself and hands the others to the compiled
   code.  bk_draw_glyph_run draws a string's run of such cells; the opaque rows come
   from glyph_bytes, the eight pixel bytes of every definition byte for one colour
   pair (2 KB, made again only when a long run or two runs in a row ask for another
   pair or an area has used the buffer since), stored the same way.  glyph_bytes lies in the area buffer (area_vertices,
   draw/area_buffer.h), which an area's figures take from HBAR to the HEAR that
   empties it: HBAR clears glyph_bytes_valid, and while the figures are there the runs
   take their rows from glyph_nibbles. */
#include "install/display_vars.h"
#include "backends/loop_macros.inc"
#include "packed256/jobs.h"
#include "interface/modes.h"
#include "gateway/char_set.h"
#include "gateway/paint.h"

#define glyph_bytes area_vertices
#define AREA_OPEN 0x0008            /* draw_flag::area_open (interface/globals.h) */
    .code16
    .text

#define G_OFFSET glyph8_job+GLYPH8_OFFSET
#define G_ROWS glyph8_job+GLYPH8_ROWS
#define G_PITCH glyph8_job+GLYPH8_PITCH
#define G_SEGMENT glyph8_job+GLYPH8_SEGMENT
#define G_DEFINITION glyph8_job+GLYPH8_DEFINITION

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
   definition (CX the pitch, BP the rows, row_step twice the pitch). */
.macro ROWS row
    test  $1, %bp
    jz    1f
    lodsb %fs:(%si)
    \row  %al, 0
    add   %cx, %di
1:  shr   $1, %bp
    jz    3f
    xchg  %bp, %cx                  /* CX the pairs, BP the pitch */
2:  lodsw %fs:(%si)
    \row  %al, 0
    \row  %ah, 1
    add   row_step, %di
    loop  2b
3:  ret
.endm

/* The rows of a cell (internal call): FS:SI its first definition byte, ES:DI its
   first pixel, CX the pitch, BP the rows (at least one), EBX 0; CX and BP are used up. */
rows8:
    test  $1, %di
    jnz   rows8_odd
    test  $2, %di
    jnz   rows8_words
rows8_dwords:
    ROWS  ROW_DWORDS
rows8_words:
    ROWS  ROW_WORDS
rows8_odd:
    ROWS  ROW_ODD

/* The row of the definition byte in \byte from its entry of glyph_bytes (the eight
   pixel bytes), by the alignment of its offset; the odd one from the entry of the byte
   rotated left by one (pixels 1 to 7 and 0). */
.macro BYTES_DWORDS byte, second
    mov   \byte, %bl
    mov   glyph_bytes(,%ebx,8), %edx
    AT    %edx, 0, \second
    mov   glyph_bytes+4(,%ebx,8), %edx
    AT    %edx, 4, \second
.endm
.macro BYTES_WORDS byte, second
    mov   \byte, %bl
    mov   glyph_bytes(,%ebx,8), %edx
    AT    %dx, 0, \second
    shr   $16, %edx
    AT    %dx, 2, \second
    mov   glyph_bytes+4(,%ebx,8), %edx
    AT    %dx, 4, \second
    shr   $16, %edx
    AT    %dx, 6, \second
.endm
.macro BYTES_ODD byte, second
    mov   \byte, %bl
    rol   $1, %bl
    mov   glyph_bytes(,%ebx,8), %edx
    AT    %dx, 1, \second
    shr   $16, %edx
    AT    %dx, 3, \second
    mov   glyph_bytes+4(,%ebx,8), %edx
    AT    %dx, 5, \second
    shr   $16, %edx
    AT    %dl, 7, \second
    AT    %dh, 0, \second
.endm
/* The rows of a run's cells (internal calls, registers as for rows8), one routine per
   alignment. */
bytes8_dwords:
    ROWS  BYTES_DWORDS
bytes8_words:
    ROWS  BYTES_WORDS
bytes8_odd:
    ROWS  BYTES_ODD

    .globl glyph_opaque8
glyph_opaque8:
    SAVE_CALLER_REGS
    mov   G_SEGMENT, %es
    mov   G_DEFINITION+2, %fs
    mov   G_DEFINITION, %si
    mov   G_OFFSET, %di
    mov   G_PITCH, %cx
    mov   G_ROWS, %bp
    mov   %cx, row_step
    shlw  $1, row_step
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
/* At an even address the pixel pairs of each nibble are aligned words: each nibble of
   the definition byte goes to the routine of its value, which stores the colour in
   the pixels of its 1 bits, a word where both of a pair are set (EBX 0 on entry). */
transparent8:
    test  $1, %di
    jnz   transparent8_odd
transparent8_even:
    mov   transparent_colour, %dl
    mov   %dl, %dh
    xchg  %cx, %bp                  /* CX the rows, BP the pitch */
1:  lodsb %fs:(%si)
    aam   $16                       /* AH the high nibble, AL the low one */
    mov   %ah, %bl
    call  *nibble_high(,%ebx,2)
    mov   %al, %bl
    call  *nibble_low(,%ebx,2)
    add   %bp, %di
    loop  1b
    ret
/* The colour in DL (DX) into the pixels of bit pair `bits` (2: the left, 1: the right)
   of the aligned word at DI + `at`. */
.macro NIBBLE_PAIR bits, at
    .if (\bits) == 3
    mov   %dx, %es:(\at)(%di)
    .elseif (\bits) == 2
    mov   %dl, %es:(\at)(%di)
    .elseif (\bits) == 1
    mov   %dl, %es:(\at + 1)(%di)
    .endif
.endm
.macro NIBBLE_STORES n, base
nibble_\base\()_\n:
    NIBBLE_PAIR "((\n) >> 2)", \base
    NIBBLE_PAIR "((\n) & 3)", "(\base + 2)"
    ret
.endm
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    NIBBLE_STORES \n, 0
    NIBBLE_STORES \n, 4
    .endr
    .section .rodata.nibbles, "a"
    .balign 2
nibble_high:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    .word nibble_0_\n
    .endr
nibble_low:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    .word nibble_4_\n
    .endr
    .text
/* At an odd address: pixel by pixel. */
transparent8_odd:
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

/* The 8-pixel cell whose first pixel is at linear address EDI, cell_span bytes before
   its last (internal call): FS:SI its first definition byte, BP its rows (at least
   one), ES the window.  Drawn by the rows routine at cell_rows, in two parts when a
   bank's end falls between two of its rows; the carry set, and nothing drawn, when a
   row crosses it.  Keeps the high half of EDI and ES. */
place8:
    movzwl %di, %eax
    add   cell_span, %eax
    cmp   $0xFFFF, %eax
    ja    place8_across
    mov   %edi, %edx
    shr   $16, %edx
    cmp   display_vars+DV_CURRENT_BANK, %dl
    je    1f
    mov   $display_vars, %eax
    calll *board_routines
1:  mov   display_vars+DV_BYTES_PER_LINE, %cx
    xor   %ebx, %ebx
    call  *cell_rows
    clc
    ret
place8_across:
    mov   %di, %bx
    cmp   $0xFFF8, %bx
    ja    9f                        /* the first row crosses it */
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
    jz    9f
    call  place8_bank
    mov   first_bank_rows, %ax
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
    call  *cell_rows
    clc
    ret
9:  stc
    ret
/* The bank of EDI selected; CX the pitch and EBX 0 for the rows routine. */
place8_bank:
    SELECT_BANK_OF_EDI
    mov   display_vars+DV_BYTES_PER_LINE, %cx
    xor   %ebx, %ebx
    ret

/* The 8-pixel cell of bk_draw_glyph (internal call after the entry saved the
   caller's registers, with the arguments as they came: x in AX, top in DX, the
   definition in ECX (offset low), on the stack the GlyphCells): drawn by place8 when
   the plane mask is full, a graphics mode is in force, the cell lies wholly on the
   screen and no row crosses a bank's end; the carry set when it is left to the
   compiled code, with AX, CX and DX as they came. */
#define MODE_WIDTH  MODE_RECORD_WIDTH
#define MODE_HEIGHT MODE_RECORD_HEIGHT
#define CELL_CELLS  24(%esp)   /* after the entry's 18 bytes and the call */
cell8:
    mov   CELL_CELLS, %bx
    cmpb  $8, GLYPH_CELLS_WIDTH(%bx)
    jne   9f
    cmpb  $0xFF, plane_mask
    jne   9f
    cmpb  $0, drawing_enabled
    je    9f
    movzbw GLYPH_CELLS_HEIGHT(%bx), %bp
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
    pushl %eax
    pushl %ecx
    pushl %edx
    call  set_span
    movzwl %dx, %edi
    imul  %ebx, %edi
    movzwl %ax, %eax
    add   %eax, %edi                /* EDI = the first pixel's linear address */
    mov   %cx, %si
    shr   $16, %ecx
    mov   %cx, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    call  place8
    jc    8f
    add   $12, %esp
    clc
    ret
8:  popl  %edx
    popl  %ecx
    popl  %eax
9:  stc
    ret

/* cell_span for cells of BP rows and row_step (internal call; keeps every register
   but EBX, the pitch, and ESI). */
set_span:
    movzwl display_vars+DV_BYTES_PER_LINE, %ebx
    movzwl %bp, %esi
    dec   %esi
    imul  %ebx, %esi
    add   $7, %esi
    mov   %esi, cell_span
    lea   (%ebx,%ebx), %esi
    mov   %si, row_step
    ret

/* glyph_nibbles for the colours in BL (foreground) and BH (internal call; keeps EAX,
   ECX and EDX): entry 0 the background in every byte, then entries 2m and 2m + 1
   from entry m, its pixels one place to the left and the last the background's or
   the foreground's. */
    .globl build_nibbles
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

/* glyph_nibbles made for the colours in AL (foreground) and AH (background) when it
   holds others, for compiled code (the markers' cells). */
    .globl hold_glyph_nibbles
hold_glyph_nibbles:
    cmp   nibbles_pair, %ax
    je    1f
    SAVE_CALLER_REGS
    mov   %ax, %bx
    call  build_nibbles
    RESTORE_CALLER_REGS
1:  retl

/* glyph_bytes from glyph_nibbles, for the colours in BX (internal call): the entry of
   byte b the nibble entries of its high and low nibbles. */
build_bytes:
    mov   %bx, bytes_pair
    movb  $1, glyph_bytes_valid
    xor   %esi, %esi
1:  mov   %esi, %ebx
    shr   $4, %ebx
    mov   glyph_nibbles(,%ebx,4), %edx
    mov   %edx, glyph_bytes(,%esi,8)
    mov   %esi, %ebx
    and   $15, %ebx
    mov   glyph_nibbles(,%ebx,4), %edx
    mov   %edx, glyph_bytes+4(,%esi,8)
    inc   %si
    cmp   $256, %si
    jb    1b
    ret

/* bk_draw_glyph: the caller's registers saved, the rows routine chosen by the paint
   and made ready (null: the opaque rows, glyph_nibbles made for the cell's two colours
   when it holds others, whether the cell is drawn here or not, since the compiled
   code's 8-pixel cells rely on it; transparent_paint: the transparent rows and their
   colour), the cell drawn, or handed to draw_glyph_general with the arguments as they
   came (the callee pops the two on the stack).  Under any other paint the compiled
   code draws it. */
#define ARG_CELLS   22(%esp)   /* after the 18 bytes the entry pushes */
#define ARG_PAINT   26(%esp)
#define TRANSPARENT_MIXES (MIX_LEAVE_ALONE << 8 | MIX_OVERPAINT)
    .globl bk_draw_glyph
bk_draw_glyph:
    SAVE_CALLER_REGS
    mov   ARG_CELLS, %bx
    mov   ARG_PAINT, %si
    test  %si, %si
    jnz   1f
    mov   GLYPH_CELLS_FG(%bx), %bx  /* and the background in BH */
    cmp   nibbles_pair, %bx
    je    2f
    call  build_nibbles
2:  movw  $rows8, cell_rows
    jmp   3f
1:  cmpw  $TRANSPARENT_MIXES, PAINT_FG_MIX(%si)
    jne   4f
    cmpb  $COMPARE_NONE, PAINT_CMP_FUNCTION(%si)
    jne   4f
    mov   GLYPH_CELLS_FG(%bx), %bl
    mov   %bl, transparent_colour
    movw  $transparent8, cell_rows
3:  call  cell8
    jc    4f
    RESTORE_CALLER_REGS
    retl  $8
4:  RESTORE_CALLER_REGS
    jmp   draw_glyph_general

/* bk_draw_glyph_run: a plain or transparent run of 8-pixel cells wholly on the
   screen with the plane mask full drawn cell by cell through place8 (a cell with a
   row across a bank's end by bk_draw_glyph); the cells of every other run by
   bk_draw_glyph.  x in AX, top in DX, the codes in ECX (offset low), on the stack the
   count, the GlyphCells and the paint. */
#define GS_INDEX    GLYPH_SET_INDEX
#define GS_FIRST    GLYPH_SET_FIRST
#define GS_PLANE0   GLYPH_SET_PLANE0
#define RUN_COUNT   22(%esp)   /* after the 18 bytes the entry pushes */
#define RUN_CELLS   26(%esp)
#define RUN_PAINT   30(%esp)
    .globl bk_draw_glyph_run
bk_draw_glyph_run:
    SAVE_CALLER_REGS
    mov   %ax, run_x
    mov   %dx, run_top
    mov   %ecx, run_codes
    mov   RUN_COUNT, %si
    mov   %si, run_left
    mov   RUN_PAINT, %si
    mov   %si, run_paint
    mov   RUN_CELLS, %bx
    mov   %bx, run_cells
    movzbw GLYPH_CELLS_WIDTH(%bx), %si
    mov   %si, run_width
    movzbw GLYPH_CELLS_HEIGHT(%bx), %bp
    mov   %bp, run_rows
    mov   GLYPH_CELLS_SET(%bx), %si
    mov   GLYPH_CELLS_FG(%bx), %bx  /* and the background in BH */
    mov   %bx, run_colours
    mov   GS_INDEX(%si), %ecx
    mov   %ecx, run_index
    mov   GS_PLANE0(%si), %ecx
    mov   %ecx, run_definitions
    mov   GS_FIRST(%si), %cx
    mov   %cx, run_first            /* and run_last */
    xor   %esi, %esi                /* SI the only half used from here on */
    cmpw  $0, run_left
    je    run_end
    cmpb  $8, run_width
    jne   run_by_calls
    cmpb  $0xFF, plane_mask
    jne   run_by_calls
    cmpb  $0, drawing_enabled
    je    run_by_calls
    test  %bp, %bp
    jz    run_by_calls
    mov   mode_record, %bx
    movzwl run_left, %ecx           /* on the screen: x + 8 count at most the width */
    movzwl %ax, %edi                /* (a negative x fails as a large one) */
    lea   (%edi,%ecx,8), %edi
    movzwl MODE_WIDTH(%bx), %ecx
    cmp   %ecx, %edi
    ja    run_by_calls
    mov   MODE_HEIGHT(%bx), %cx
    sub   %bp, %cx
    jc    run_by_calls
    cmp   %cx, %dx
    ja    run_by_calls
    mov   run_paint, %bx
    test  %bx, %bx
    jz    2f
    /* Transparent cells: their 1 bits in the foreground. */
    cmpw  $TRANSPARENT_MIXES, PAINT_FG_MIX(%bx)
    jne   run_by_calls
    cmpb  $COMPARE_NONE, PAINT_CMP_FUNCTION(%bx)
    jne   run_by_calls
    mov   run_colours, %bl
    mov   %bl, transparent_colour
    movw  $transparent_by_alignment, run_routines
    jmp   1f
    /* Plain cells: the rows from glyph_bytes when it holds the pair, else when the run
       is long or the previous run had the same pair (it is made for them) and the area
       buffer is free; else from the nibble table, which is quicker to make. */
2:  mov   run_colours, %bx
    movw  $bytes_by_alignment, run_routines
    cmp   bytes_pair, %bx
    jne   6f
    cmpb  $0, glyph_bytes_valid
    jne   1f
6:  testb $AREA_OPEN, draw_flags
    jnz   7f
    cmpw  $0, area_keep
    jne   7f
    cmpw  $64, run_left
    jae   4f
    cmp   previous_run_pair, %bx
    je    4f
7:  mov   %bx, previous_run_pair
    movw  $nibbles_by_alignment, run_routines
    cmp   nibbles_pair, %bx
    je    1f
    call  build_nibbles
    jmp   1f
4:  cmp   nibbles_pair, %bx
    je    5f
    call  build_nibbles
5:  mov   run_colours, %bx
    call  build_bytes
1:  mov   run_rows, %bp
    call  set_span
    xor   %esi, %esi
    movzwl run_top, %eax
    imul  %ebx, %eax
    mov   %eax, run_row_start
    movzwl run_x, %edx
    add   %edx, %eax
    mov   %eax, run_linear
    and   $3, %ax                   /* every cell's rows aligned alike */
    add   %ax, %ax
    mov   run_routines, %bx
    add   %ax, %bx
    mov   (%bx), %ax
    mov   %ax, cell_rows
    mov   run_definitions+2, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
run_cell:
    NEXT_DEFINITION
    mov   run_rows, %bp
    mov   run_linear, %edi
    call  place8
    jnc   3f
    mov   %edi, %eax                /* a row across a bank's end */
    sub   run_row_start, %eax
    mov   %ax, run_x
    call  run_call_cell
    mov   run_definitions+2, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
3:  addl  $8, run_linear
    decw  run_left
    jnz   run_cell
run_end:
    RESTORE_CALLER_REGS
    retl  $12
run_by_calls:
    NEXT_DEFINITION
    call  run_call_cell
    mov   run_width, %ax
    add   %ax, run_x
    decw  run_left
    jnz   run_by_calls
    jmp   run_end

/* The cell at run_x with the definition at SI by bk_draw_glyph (internal call). */
run_call_cell:
    push  %ds
    pop   %es
    movzwl run_paint, %eax
    pushl %eax
    movzwl run_cells, %eax
    pushl %eax
    mov   run_definitions+2, %cx
    shl   $16, %ecx
    mov   %si, %cx
    mov   run_x, %ax
    mov   run_top, %dx
    calll bk_draw_glyph
    ret

    .section .rodata.run_rows, "a"
    .balign 2
/* The rows routines of a run's cells by their first pixel's offset modulo 4. */
bytes_by_alignment:   .word bytes8_dwords, bytes8_odd, bytes8_words, bytes8_odd
nibbles_by_alignment: .word rows8_dwords, rows8_odd, rows8_words, rows8_odd
transparent_by_alignment: .word transparent8_even, transparent8_odd, transparent8_even, transparent8_odd

    .bss
    .balign 2
first_bank_rows: .word 0            /* rows before the bank's end, 0 when none */
row_step:        .word 0            /* twice the pitch */
cell_rows:       .word 0            /* the rows routine of the cell in progress */
run_x:           .word 0            /* the run in progress: its cell's x, */
run_top:         .word 0            /* its top, */
run_rows:        .word 0            /* its rows, */
run_width:       .word 0            /* the cell width, */
run_colours:     .word 0            /* the foreground and background, */
run_cells:       .word 0            /* its GlyphCells and paint, */
run_paint:       .word 0
run_left:        .word 0            /* the cells left */
run_first:       .byte 0            /* and its set's first and last codes */
run_last:        .byte 0
    .balign 4
run_codes:       .long 0            /* far pointers: the next code, */
run_index:       .long 0            /* the set's index table and definitions */
run_definitions: .long 0
run_linear:      .long 0            /* the next cell's first pixel */
run_row_start:   .long 0            /* and the linear address of x = 0 in its top row */
cell_span:       .long 0            /* from a cell's first pixel to its last */
/* The four pixel bytes of each nibble of a definition byte, its high bit leftmost, for
   the colours in nibbles_pair (foreground low; at first 0 and 0, which the table's
   zeros are). */
    .balign 4
    .globl glyph_nibbles
glyph_nibbles:   .skip 64
nibbles_pair:    .word 0
/* glyph_bytes (in area_vertices), the eight pixel bytes of each definition byte, its
   high bit leftmost, holds those of the colours in bytes_pair when glyph_bytes_valid
   is nonzero; the rows of a run. */
    .globl bytes_pair
bytes_pair:      .word 0
    .globl glyph_bytes_valid
glyph_bytes_valid: .byte 0
    .balign 2
previous_run_pair: .word 0          /* the colours of the previous run */
run_routines:    .word 0            /* the run's rows routines by alignment */

    .section .note.GNU-stack, "", @progbits

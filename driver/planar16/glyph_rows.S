/* The 8-pixel-wide bit-map cells of the 16-colour back end in write mode 3: the plain
   cell of bk_draw_glyph, the plain and transparent runs of bk_draw_glyph_run, and
   glyph8_pass, one colour of a cell for the compiled code. */
#include "install/display_vars.h"
#include "backends/loop_macros.inc"
#include "planar16/jobs.h"
#include "interface/modes.h"
#include "gateway/char_set.h"
#include "gateway/paint.h"
    .code16
    .text

#define MODE_WIDTH  MODE_RECORD_WIDTH
#define MODE_HEIGHT MODE_RECORD_HEIGHT
#define TRANSPARENT_MIXES (MIX_LEAVE_ALONE << 8 | MIX_OVERPAINT)

.macro GC_OUT index, source
    mov   \source, %ah
    mov   $\index, %al
    out   %ax, %dx
.endm

/* GC 5 in write mode 3 (read mode 0, its other bits as at rest, which cell_mode keeps)
   and the Bit Mask FFh (DX = 3CEh; AX changed). */
.macro GC_WRITE_MODE3
    mov   saved_gc_mode, %ah
    and   $0xF4, %ah
    mov   %ah, cell_mode
    or    $0x03, %ah
    mov   $0x05, %al
    out   %ax, %dx
    mov   $0xFF08, %ax
    out   %ax, %dx
.endm

/* A batch's masked-colour set-up ended, keeping EAX, ECX and EDX. */
.macro END_MASKED_SETUP
    cmpb  $0, masked_setup_state+1
    je    1f
    pushl %eax
    pushl %ecx
    pushl %edx
    calll end_masked_setup
    popl  %edx
    popl  %ecx
    popl  %eax
1:
.endm

/* The rows (BP of them, DI at the first) by unrolled copies of the row code, \size
   bytes each: entered at the copy that leaves as many as there are rows before the
   end, at most 16 rows at a time. */
#define UNROLLED 16
.macro UNROLL size, label
1:  mov   %bp, %ax
    cmp   $UNROLLED, %ax
    jbe   2f
    mov   $UNROLLED, %ax
2:  sub   %ax, %bp
    imul  $-\size, %ax, %ax
    add   $3f, %ax
    jmp   *%ax
4:  .rept UNROLLED
    \label
    .endr
3:  .if (3b - 4b) - \size * UNROLLED
    .error "the row code is not \size bytes"
    .endif
    test  %bp, %bp
    jnz   1b
.endm
.macro CELL_WHOLE_ROW
    movsb %fs:(%si), %es:(%di)
    add   %dx, %di
.endm

/* bk_draw_glyph: the 8-pixel-wide plain (null paint) cell of most character sets,
   when it lies wholly on the screen, from the rest state to the rest state: at
   x mod 8 = 0, when it lies in one bank, in write mode 3 with the latches loaded with
   the background (from the first byte, written in it) and the foreground in
   Set/Reset, one byte a row; else as a run of one cell (glyph_run_core).  Every other
   cell goes to draw_glyph_transparent (transparent_paint) or draw_glyph_general, with
   the arguments as they came: x in AX, top in DX, the definition in ECX (offset low),
   then on the stack the GlyphCells and the paint (the callee pops them). */
#define ARG_CELLS   22(%esp)   /* after the 18 bytes the entry pushes */
    .globl bk_draw_glyph
bk_draw_glyph:
    cmpw  $0, 8(%esp)               /* a paint: transparent_paint's own path, or the general one */
    jne   glyph_by_paint
    END_MASKED_SETUP
    cmpb  $0, drawing_enabled
    je    draw_glyph_general
    SAVE_CALLER_REGS
    /* 8 pixels wide, on the screen (unsigned compares: negative x or top fail too)
       and not empty. */
    mov   ARG_CELLS, %bx
    cmpb  $8, GLYPH_CELLS_WIDTH(%bx)
    jne   9f
    movzbw GLYPH_CELLS_HEIGHT(%bx), %bp
    mov   GLYPH_CELLS_FG(%bx), %bx
    mov   %bx, run_fg               /* and run_bg */
    mov   mode_record, %bx
    mov   MODE_WIDTH(%bx), %si
    sub   $8, %si
    cmp   %si, %ax
    ja    9f
    mov   MODE_HEIGHT(%bx), %si
    sub   %bp, %si
    cmp   %si, %dx
    ja    9f
    test  %bp, %bp
    jz    9f
    test  $7, %al
    jnz   6f
    /* x mod 8 = 0 and in one bank. */
    mov   display_vars+DV_BYTES_PER_LINE, %bx
    movzwl %dx, %edi
    movzwl %bx, %esi
    imul  %esi, %edi
    mov   %ax, %si
    shr   $3, %si
    add   %esi, %edi                /* EDI = the first byte's linear offset */
    lea   -1(%bp), %si
    imul  %bx, %si
    add   %di, %si                  /* the last row's byte carries into the next bank */
    jc    6f
    SELECT_BANK_OF_EDI
    mov   %cx, %si
    shr   $16, %ecx
    mov   %cx, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    mov   $0x3CE, %dx
    GC_WRITE_MODE3
    GC_OUT 0x00, run_bg
    movb  $0xFF, %es:(%di)
    mov   %es:(%di), %al
    GC_OUT 0x00, run_fg
    mov   %bx, %dx
    dec   %dx
    UNROLL 4, CELL_WHOLE_ROW
    mov   $0x3CE, %dx
    GC_OUT 0x05, cell_mode
    jmp   7f
6:  mov   %ax, run_x                /* a run of one cell */
    mov   %dx, run_top
    mov   %ecx, run_cell_definition
    movw  $1, run_count
    mov   %cx, run_def_first
    mov   %cx, run_def_last
    shr   $16, %ecx
    mov   %cx, run_definitions+2
    movb  $0, run_transparent
    call  glyph_run_core
    jc    8f
7:  RESTORE_CALLER_REGS
    retl  $8
8:  mov   run_x, %ax                /* a row across a bank's end */
    mov   run_top, %dx
    mov   run_cell_definition, %ecx
9:  RESTORE_CALLER_REGS             /* not for these loops: the general path */
    jmp   draw_glyph_general
glyph_by_paint:
    push  %bx
    mov   10(%esp), %bx
    cmpw  $TRANSPARENT_MIXES, PAINT_FG_MIX(%bx)
    jne   3f
    cmpb  $COMPARE_NONE, PAINT_CMP_FUNCTION(%bx)
    jne   3f
    pop   %bx
    jmp   draw_glyph_transparent
3:  pop   %bx
    jmp   draw_glyph_general


/* bk_draw_glyph_run: a plain (null paint) or transparent (transparent_paint) run of
   8-pixel-wide cells wholly on the screen whose rows each lie in one bank, by
   glyph_run_core.  Every other run goes cell by cell, as a batch (a transparent cell's
   masked-colour set-up serves the next): x in AX, top in DX, the codes in ECX (offset
   low), on the stack the count, the GlyphCells and the paint. */
#define RUN_COUNT   22(%esp)   /* after the 18 bytes the entry pushes */
#define RUN_CELLS   26(%esp)
#define RUN_PAINT   30(%esp)
    .globl bk_draw_glyph_run
bk_draw_glyph_run:
    SAVE_CALLER_REGS
    mov   %ax, run_x
    mov   %dx, run_top
    mov   %ecx, run_codes
    mov   %ecx, run_cell_definition /* the first code, for the cells one by one */
    mov   RUN_PAINT, %si
    mov   %si, run_paint
    mov   RUN_CELLS, %bx
    mov   %bx, run_cells
    mov   GLYPH_CELLS_FG(%bx), %si
    mov   %si, run_fg               /* and run_bg */
    mov   GLYPH_CELLS_SET(%bx), %si
    mov   GLYPH_SET_INDEX(%si), %ecx
    mov   %ecx, run_index
    mov   GLYPH_SET_PLANE0(%si), %ecx
    mov   %ecx, run_definitions
    mov   GLYPH_SET_FIRST(%si), %cx
    mov   %cx, run_first            /* and run_last */
    mov   RUN_COUNT, %cx
    mov   %cx, run_count
    test  %cx, %cx
    jz    run_end
    cmpb  $0, drawing_enabled
    je    run_end
    movb  $0, run_transparent
    mov   run_paint, %si
    test  %si, %si
    jz    1f
    cmpw  $TRANSPARENT_MIXES, PAINT_FG_MIX(%si)
    jne   run_by_cells
    cmpb  $COMPARE_NONE, PAINT_CMP_FUNCTION(%si)
    jne   run_by_cells
    movb  $4, run_transparent
1:  cmpb  $8, GLYPH_CELLS_WIDTH(%bx)
    jne   run_by_cells
    movzbw GLYPH_CELLS_HEIGHT(%bx), %bp
    test  %bp, %bp
    jz    run_end
    /* On the screen: x + 8 count at most the width (a negative x fails as a large
       one), top + rows at most the height. */
    movzwl %cx, %ebx
    movzwl %ax, %edi
    lea   (%edi,%ebx,8), %ebx
    mov   mode_record, %di
    movzwl MODE_WIDTH(%di), %edi
    cmp   %edi, %ebx
    ja    run_by_cells
    mov   mode_record, %di
    mov   MODE_HEIGHT(%di), %di
    sub   %bp, %di
    jc    run_by_cells
    cmp   %di, %dx
    ja    run_by_cells
    END_MASKED_SETUP
    /* The first cell's and the last cell's definitions; run_second_code the second
       cell's code. */
    xor   %esi, %esi
    NEXT_DEFINITION
    mov   %si, run_def_first
    mov   run_codes, %si
    mov   %si, run_second_code
    add   run_count, %si
    sub   $2, %si
    mov   %si, run_codes            /* the last code */
    xor   %esi, %esi
    NEXT_DEFINITION
    mov   %si, run_def_last
    mov   run_x, %ax
    mov   run_top, %dx
    call  glyph_run_core
    jnc   run_end
    mov   run_cell_definition, %ecx /* a row across a bank's end: back to the first code */
    mov   %ecx, run_codes
run_by_cells:
    mov   masked_setup_state, %al   /* `batched` */
    push  %ax
    movb  $1, masked_setup_state
    mov   run_x, %di                /* DI the cell's x, BP the cells left and the run's */
    mov   run_count, %bp            /* far pointers on the stack: bk_draw_glyph draws */
    pushl run_definitions           /* a cell through the same variables */
run_next_cell:
    xor   %esi, %esi
    NEXT_DEFINITION
    pushl run_codes
    movzwl run_paint, %eax
    pushl %eax
    movzwl run_cells, %eax
    pushl %eax
    mov   run_definitions+2, %cx
    shl   $16, %ecx
    mov   %si, %cx
    mov   %di, %ax
    mov   run_top, %dx
    push  %ds
    pop   %es
    calll bk_draw_glyph
    popl  run_codes
    mov   %ss:(%esp), %eax
    mov   %eax, run_definitions
    mov   run_cells, %bx
    movzbw GLYPH_CELLS_WIDTH(%bx), %ax
    add   %ax, %di
    dec   %bp
    jnz   run_next_cell
    popl  %eax
    pop   %ax
    mov   %al, masked_setup_state
    test  %al, %al
    jnz   run_end
    calll end_masked_setup
run_end:
    RESTORE_CALLER_REGS
    retl  $12

/* The run of run_count 8-pixel-wide cells (internal call: AX its x, DX its top, BP
   its rows; run_def_first and run_def_last the first and last cells' definitions in
   the segment at run_definitions + 2, run_second_code the second cell's code, run_fg
   and run_bg its colours, run_transparent 4 for transparent cells), band by band
   (the rows in one bank) in write mode 3 with the Bit Mask FFh; the carry set, and
   nothing drawn, when a row crosses a bank's end.  At x mod 8 = s > 0 a row of n
   cells covers n + 1 bytes: the two edge bytes, which hold pixels beside the run,
   are read first (so the latches keep those pixels) and written twice, the cells'
   part in the background (Set/Reset) and then the 1 bits in the foreground; every
   byte between them is the last cell's bits shifted out and the next cell's shifted
   in, written once with no read while the latches hold the background everywhere
   (loaded from a byte written in it), so that its 1 bits take the foreground and its
   0 bits the background.  At s = 0 every byte is such an inner byte.  Transparent
   cells: read mode 1 with Colour Don't Care 0, so that every read gives FFh and an
   `and` writes the bits it is given, each byte's 1 bits in the foreground by one
   `and` (the edge bytes read and written). */
glyph_run_core:
    /* The bytes: s, the edge masks, the index of the last byte and of the first
       inner one; EDI the first byte's linear address. */
    mov   %al, %cl
    and   $7, %cl
    mov   %cl, run_shift
    mov   $0xFF, %ch
    shr   %cl, %ch
    mov   %ch, run_left_mask
    movzbw run_transparent, %si
    mov   run_count, %bx
    dec   %bx                       /* s = 0: n - 1 bytes after the first, all inner */
    test  %cl, %cl
    jz    2f
    inc   %bx                       /* s > 0: n bytes after the first, the first inner one 1 */
    add   $2, %si
2:  mov   column_routines(%si), %si
    mov   %si, run_column
    mov   %bx, run_span
    xor   %si, %si
    test  %cl, %cl
    jz    2f
    inc   %si
2:  mov   %si, run_first_inner
    movzwl display_vars+DV_BYTES_PER_LINE, %ebx
    movzwl %dx, %edi
    imul  %ebx, %edi
    movzwl %ax, %eax
    shr   $3, %eax
    add   %eax, %edi
    /* The bands: all rows in the bank of the first, or the rows that end in it and
       then the rest from the next bank's start; none for a row across the bank's
       end. */
    movzwl %di, %eax
    movzwl run_span, %ecx
    add   %eax, %ecx                /* the first row's last byte */
    lea   -1(%bp), %eax
    imul  %ebx, %eax
    add   %ecx, %eax                /* the last row's last byte */
    mov   %bp, run_band_rows
    cmp   $0xFFFF, %eax
    jbe   3f
    cmp   $0xFFFF, %ecx
    ja    9f                        /* the first row crosses it */
    mov   $0xFFFF, %eax
    sub   %ecx, %eax
    xor   %edx, %edx
    div   %ebx
    inc   %ax                       /* the rows that end in the first bank */
    mov   %ax, run_band_rows
    mul   %bx
    add   %di, %ax
    jnc   9f                        /* the next row starts in the first bank: it crosses */
3:  mov   %edi, run_linear
    /* Write mode 3, the Bit Mask FFh; transparent: read mode 1, Colour Don't Care 0
       and the foreground in Set/Reset.  The definitions in FS, the window in ES. */
    mov   $0x3CE, %dx
    GC_WRITE_MODE3
    cmpb  $0, run_transparent
    je    5f
    mov   $0x0007, %ax
    out   %ax, %dx
    GC_OUT 0x00, run_fg
    mov   cell_mode, %ah
    or    $0x0B, %ah
    mov   $0x05, %al
    out   %ax, %dx
5:  mov   run_definitions+2, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    movw  $0, run_band_row
run_band:
    mov   run_linear, %edi
    SELECT_BANK_OF_EDI
    call  glyph_band
    mov   run_band_rows, %ax
    add   %ax, run_band_row
    sub   %ax, %bp
    jz    4f
    mov   %bp, run_band_rows        /* the rest from the next bank's start */
    mul   display_vars+DV_BYTES_PER_LINE
    movzwl %ax, %eax
    add   %eax, run_linear
    jmp   run_band
4:  mov   $0x3CE, %dx
    GC_OUT 0x05, cell_mode
    clc
    ret
9:  stc
    ret

/* One band (internal call): run_band_rows rows from row run_band_row of the cells, the
   first at window offset DI of the bank selected.  Keeps BP. */
glyph_band:
    mov   %di, run_band_offset
    mov   run_band_rows, %ax
    mov   %al, run_rows_byte
    cmpb  $0, run_transparent
    jne   8f
    mov   $0x3CE, %dx
    GC_OUT 0x00, run_bg
    mov   display_vars+DV_BYTES_PER_LINE, %dx
    mov   run_span, %bx
    mov   run_band_rows, %ax
    cmpb  $0, run_shift
    je    2f
    /* The edge bytes' cell pixels in the background. */
    mov   run_left_mask, %cl
    mov   %cl, %ch
    not   %ch
    mov   %al, %ah
1:  mov   %es:(%di), %al
    mov   %cl, %es:(%di)
    mov   %es:(%bx,%di), %al
    mov   %ch, %es:(%bx,%di)
    add   %dx, %di
    dec   %ah
    jnz   1b
    cmp   $1, %bx
    je    5f                        /* one cell: no inner byte */
    /* The latches: the background from the first inner byte of the first row. */
2:  mov   run_band_offset, %di
    mov   run_first_inner, %bx
    movb  $0xFF, %es:(%bx,%di)
    mov   %es:(%bx,%di), %al
    mov   $0x3CE, %dx
    GC_OUT 0x00, run_fg
    /* The inner bytes cell by cell; SI the cell's rows, BX from them to those of the
       cell before (0 for the first cell at s = 0, whose byte is its own). */
8:  mov   display_vars+DV_BYTES_PER_LINE, %dx
    mov   run_shift, %cl
    mov   run_second_code, %ax
    mov   %ax, run_codes
    mov   run_def_first, %si
    add   run_band_row, %si
    mov   run_count, %ax
    sub   run_first_inner, %ax
    jz    5f                        /* one cell at s > 0: no inner byte */
    mov   %ax, run_cells_left
    mov   run_band_offset, %di
    xor   %bx, %bx
    cmpb  $0, run_first_inner
    jne   3f
    call  *run_column               /* s = 0: the first cell */
    decw  run_cells_left
    jz    5f
3:  mov   run_def_first, %si
    add   run_band_row, %si
    mov   run_band_offset, %di
6:  push  %si                       /* the cell before */
    push  %di
    xor   %esi, %esi
    NEXT_DEFINITION
    add   run_band_row, %si
    pop   %di
    inc   %di
    pop   %bx
    sub   %si, %bx
    push  %si
    push  %di
    call  *run_column
    pop   %di
    pop   %si
    decw  run_cells_left
    jnz   6b
5:  cmpb  $0, run_shift
    je    7f
    /* The edge bytes' 1 bits in the foreground: the first cell's shifted right into
       the first byte, the last cell's shifted left into the last. */
    mov   $0x3CE, %dx
    GC_OUT 0x00, run_fg
    mov   display_vars+DV_BYTES_PER_LINE, %dx
    mov   run_shift, %cl
    mov   run_def_first, %si
    xor   %di, %di
    call  edge_column
    mov   $8, %cl
    sub   run_shift, %cl
    neg   %cl                       /* a left shift */
    mov   run_def_last, %si
    mov   run_span, %di
    call  edge_column
7:  ret

/* The edge byte DI bytes after the band's first of each of its rows from the
   definition rows at SI (from row 0 of the cell): read, then written with the
   definition byte shifted right by CL (left by -CL when CL is negative).  DX the
   pitch. */
edge_column:
    add   run_band_offset, %di
    add   run_band_row, %si
    mov   run_rows_byte, %ch
1:  lodsb %fs:(%si)
    test  %cl, %cl
    js    2f
    shr   %cl, %al
    jmp   3f
2:  neg   %cl
    shl   %cl, %al
    neg   %cl
3:  mov   %es:(%di), %ah
    mov   %al, %es:(%di)
    add   %dx, %di
    dec   %ch
    jnz   1b
    ret

/* The inner bytes of one cell down the band (internal calls: SI its definition rows,
   BX from them to those of the cell before, DI its first byte, CL = s, DX the pitch;
   SI and DI used up): each the word of the row before and the cell's row shifted
   right by s; at s = 0 the cell's row itself. */
column_shifted:
    mov   run_rows_byte, %ch
1:  lodsb %fs:(%si)
    mov   %fs:-1(%bx,%si), %ah
    shr   %cl, %ax
    mov   %al, %es:(%di)
    add   %dx, %di
    dec   %ch
    jnz   1b
    ret
column_aligned:
    mov   run_rows_byte, %ch
    dec   %dx
1:  movsb %fs:(%si), %es:(%di)
    add   %dx, %di
    dec   %ch
    jnz   1b
    inc   %dx
    ret
/* The same for transparent cells: the byte's 1 bits by an `and` (read mode 1). */
column_and_shifted:
    mov   run_rows_byte, %ch
1:  lodsb %fs:(%si)
    mov   %fs:-1(%bx,%si), %ah
    shr   %cl, %ax
    and   %al, %es:(%di)
    add   %dx, %di
    dec   %ch
    jnz   1b
    ret
column_and_aligned:
    mov   run_rows_byte, %ch
1:  lodsb %fs:(%si)
    and   %al, %es:(%di)
    add   %dx, %di
    dec   %ch
    jnz   1b
    ret
    .section .rodata.columns, "a"
    .balign 2
/* The column routines: plain, then transparent; aligned, then shifted. */
column_routines: .word column_aligned, column_shifted, column_and_aligned, column_and_shifted
    .text

    .bss
    .balign 4
run_codes:       .long 0            /* far pointers: the next code, */
run_cell_definition: .long 0        /* the cell's definition or the run's first code */
run_index:       .long 0            /* the set's index table and definitions */
run_definitions: .long 0
run_linear:      .long 0            /* the next band's first byte */
run_x:           .word 0            /* the run as it came: x, top */
run_top:         .word 0
run_count:       .word 0            /* its cells */
run_span:        .word 0            /* its bytes in a row after the first */
run_first_inner: .word 0            /* the first byte that is no edge byte: 0 or 1 */
run_column:      .word 0            /* the inner bytes' column routine */
run_def_first:   .word 0            /* the first and last cells' definitions */
run_def_last:    .word 0
run_second_code: .word 0            /* the offset of the second cell's code */
run_band_row:    .word 0            /* the band in progress: its first cell row, */
run_band_rows:   .word 0            /* its rows, */
run_band_offset: .word 0            /* its first byte */
run_cells_left:  .word 0
run_cells:       .word 0            /* the GlyphCells and paint of a run cell by cell */
run_paint:       .word 0
run_first:       .byte 0            /* the set's first and last codes */
run_last:        .byte 0
run_fg:          .byte 0            /* the colours, as in GlyphCells */
run_bg:          .byte 0
run_shift:       .byte 0            /* x mod 8 */
run_left_mask:   .byte 0            /* the first byte's pixels of the run */
run_rows_byte:   .byte 0            /* the band's rows */
cell_mode:       .byte 0            /* GC 5 at rest */
run_transparent: .byte 0            /* 4: the 1 bits alone (the offset of their column routines) */
    .text


/* glyph8_pass: one colour of an 8-pixel-wide bit-map cell wholly on the screen and in
   one bank, Set/Reset and the function already set up for write mode 3: each row's
   definition byte (XOR `invert`: FFh for the 0 bits) selects the pixels, across two
   bytes at x mod 8 > 0; each byte is read first, so that the latches keep the screen.
   Called from compiled code with EAX = the address of a Glyph8Job; keeps EBX, ESI,
   EDI, EBP and ES. */
#define JOB8_OFFSET GLYPH8_OFFSET
#define JOB8_ROWS GLYPH8_ROWS
#define JOB8_PITCH GLYPH8_PITCH
#define JOB8_SOURCE GLYPH8_SOURCE
#define JOB8_SOURCE_SEG GLYPH8_SOURCE_SEG
#define JOB8_SEGMENT GLYPH8_SEGMENT
#define JOB8_SHIFT GLYPH8_SHIFT
#define JOB8_INVERT GLYPH8_INVERT
    .globl glyph8_pass
glyph8_pass:
    SAVE_CALLER_REGS
    mov   %ax, %bx
    mov   JOB8_SEGMENT(%bx), %es
    mov   JOB8_SOURCE_SEG(%bx), %fs
    mov   JOB8_OFFSET(%bx), %di
    mov   JOB8_SOURCE(%bx), %si
    mov   JOB8_ROWS(%bx), %bp
    mov   JOB8_PITCH(%bx), %dx
    mov   JOB8_SHIFT(%bx), %cl
    mov   JOB8_INVERT(%bx), %ch
    test  %ch, %ch
    jnz   4f
    /* The 1 bits: each byte by one `and`, which reads it (loading the latches) and
       writes the definition byte. */
    test  %cl, %cl
    jnz   6f
    mov   %bp, %cx
5:  lodsb %fs:(%si)
    and   %al, %es:(%di)
    add   %dx, %di
    loop  5b
    jmp   3f
6:  movzbw %fs:(%si), %ax
    inc   %si
    ror   %cl, %ax
    and   %al, %es:(%di)
    and   %ah, %es:1(%di)
    add   %dx, %di
    dec   %bp
    jnz   6b
    jmp   3f
4:  test  %cl, %cl
    jnz   2f
1:  lodsb %fs:(%si)
    xor   %ch, %al
    mov   %es:(%di), %ah
    mov   %al, %es:(%di)
    add   %dx, %di
    dec   %bp
    jnz   1b
    jmp   3f
2:  movzbw %fs:(%si), %ax
    inc   %si
    xor   %ch, %al
    ror   %cl, %ax
    mov   %es:(%di), %bl
    mov   %al, %es:(%di)
    mov   %es:1(%di), %bl
    mov   %ah, %es:1(%di)
    add   %dx, %di
    dec   %bp
    jnz   2b
3:  RESTORE_CALLER_REGS_AND_RETURN

    .section .note.GNU-stack, "", @progbits

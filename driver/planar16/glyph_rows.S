/* The 8-pixel-wide opaque bit-map cell of the 16-colour back end, in write mode 3:
   bk_draw_glyph's own path for the cell of most character sets. */
#include "install/display_vars.h"
#include "backends/loop_macros.inc"
#include "planar16/jobs.h"
#include "interface/modes.h"
#include "gateway/char_set.h"
#include "gateway/paint.h"
    .code16
    .text

/* The rows (BP of them, DI at the first) by unrolled copies of the row code, \size
   bytes each: entered at the copy that leaves as many as there are rows before the
   end, at most 16 rows at a time.  With \source, SI is first moved past the chunk's
   definition bytes, which the copies address backwards from it (`back` is the
   displacement of the copy's byte). */
#define UNROLLED 16
.macro UNROLL size, label, source=0
1:  mov   %bp, %ax
    cmp   $UNROLLED, %ax
    jbe   2f
    mov   $UNROLLED, %ax
2:  sub   %ax, %bp
    .if \source
    add   %ax, %si
    .endif
    imul  $-\size, %ax, %ax
    add   $3f, %ax
    jmp   *%ax
4:  .set  back, -UNROLLED
    .rept UNROLLED
    \label
    .set  back, back + 1
    .endr
3:  .if (3b - 4b) - \size * UNROLLED
    .error "the row code is not \size bytes"
    .endif
    test  %bp, %bp
    jnz   1b
.endm

/* The cell's pixels of both bytes of each row take Set/Reset; the latches, loaded by
   the read of each byte, keep the pixels beside the cell. */
.macro MASKS_ROW
    mov   %es:(%di), %al
    mov   %cl, %es:(%di)
    mov   %es:1(%di), %al
    mov   %ch, %es:1(%di)
    add   %dx, %di
.endm
/* bk_draw_glyph: the 8-pixel-wide plain (null paint) cell of most character sets,
   when it lies wholly on the screen and in one bank, from the rest state to the rest
   state: write mode 3 with the background in Set/Reset, then at x mod 8 = 0 one byte a
   row (the latches loaded with the background from the first byte), else the two
   bytes of each row by their masks and then the definition byte split across them in
   the foreground.  Every other cell goes to draw_glyph_transparent (transparent_paint)
   or draw_glyph_general, with the arguments as they came: x in AX, top in DX, the definition in ECX (offset low), then on the
   stack the GlyphCells and the paint (the callee pops them). */
#define MODE_WIDTH  MODE_RECORD_WIDTH
#define MODE_HEIGHT MODE_RECORD_HEIGHT
#define ARG_CELLS   22(%esp)   /* after the 18 bytes the entry pushes */
#define TRANSPARENT_MIXES (MIX_LEAVE_ALONE << 8 | MIX_OVERPAINT)

.macro GC_OUT index, source
    mov   \source, %ah
    mov   $\index, %al
    out   %ax, %dx
.endm
.macro CELL_WHOLE_ROW
    movsb %fs:(%si), %es:(%di)
    add   %dx, %di
.endm
/* The byte b rotated right by x mod 8 as a word: AL = b >> s (left byte), AH = the
   bits shifted out (right byte). */
.macro CELL_BITS_ROW
    movzbw %fs:back(%si), %ax
    ror   %cl, %ax
    mov   %es:(%di), %ch
    mov   %al, %es:(%di)
    mov   %es:1(%di), %ch
    mov   %ah, %es:1(%di)
    add   %dx, %di
.endm

    .globl bk_draw_glyph
bk_draw_glyph:
    cmpw  $0, 8(%esp)               /* a paint: transparent_paint's own path, or the general one */
    jne   glyph_by_paint
    cmpb  $0, masked_setup_state+1  /* a batch's masked-colour set-up ends first */
    je    1f
    pushl %eax
    pushl %ecx
    pushl %edx
    calll end_masked_setup
    popl  %edx
    popl  %ecx
    popl  %eax
1:  cmpb  $0, drawing_enabled
    je    draw_glyph_general
    SAVE_CALLER_REGS
    /* 8 pixels wide, on the screen (unsigned compares: negative x or top fail too),
       not empty, and in one bank; AX, CX and DX stay as they came until then. */
    mov   ARG_CELLS, %bx
    cmpb  $8, GLYPH_CELLS_WIDTH(%bx)
    jne   9f
    movzbw GLYPH_CELLS_HEIGHT(%bx), %bp
    mov   GLYPH_CELLS_FG(%bx), %bx
    mov   %bx, cell_fg              /* and cell_bg */
    imul  $20, current_mode, %bx
    mov   mode_table+MODE_WIDTH(%bx), %si
    sub   $8, %si
    cmp   %si, %ax
    ja    9f
    mov   mode_table+MODE_HEIGHT(%bx), %si
    sub   %bp, %si
    cmp   %si, %dx
    ja    9f
    test  %bp, %bp
    jz    9f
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
    jc    9f
    and   $7, %al
    mov   %al, cell_shift
    SELECT_BANK_OF_EDI
    mov   %cx, %si
    shr   $16, %ecx
    mov   %cx, %fs
    mov   display_vars+DV_WINDOW_SEGMENT, %es
    mov   $0x3CE, %dx
    mov   saved_gc_mode, %ah
    and   $0xF4, %ah
    mov   %ah, cell_mode
    or    $0x03, %ah
    mov   $0x05, %al
    out   %ax, %dx
    GC_OUT 0x00, cell_bg
    mov   $0xFF08, %ax
    out   %ax, %dx
    cmpb  $0, cell_shift
    jne   6f
    movb  $0xFF, %es:(%di)
    mov   %es:(%di), %al
    GC_OUT 0x00, cell_fg
    mov   %bx, %dx
    dec   %dx
    UNROLL 4, CELL_WHOLE_ROW
    jmp   7f
6:  push  %di
    push  %bp
    mov   cell_shift, %cl
    mov   $0xFF, %ch
    shr   %cl, %ch
    mov   %ch, %cl
    not   %ch
    mov   %bx, %dx
    UNROLL 16, MASKS_ROW
    pop   %bp
    pop   %di
    mov   $0x3CE, %dx
    GC_OUT 0x00, cell_fg
    mov   %bx, %dx
    mov   cell_shift, %cl
    UNROLL 23, CELL_BITS_ROW, 1
7:  mov   $0x3CE, %dx
    GC_OUT 0x05, cell_mode
    RESTORE_CALLER_REGS
    retl  $8
9:  RESTORE_CALLER_REGS                /* not for this loop: the general path */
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

    .bss
cell_shift: .byte 0
cell_fg:    .byte 0                 /* the colours, as in GlyphCells */
cell_bg:    .byte 0
cell_mode:  .byte 0                 /* GC 5 at rest */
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

/* Row loops of the 16-colour glyphs: the rows of one cell within one bank, `rows`
   rows `pitch` bytes apart from `offset` in the window, the definition at
   source_segment:source.  Write mode 3 is set up (glyphs.cpp).  Called from compiled
   code with EAX = the address of a GlyphJob; they keep EBX, ESI, EDI, EBP and ES,
   leave `source` past the rows drawn and return with a 32-bit near return. */
    .code16
    .text

/* GlyphJob fields. */
#define JOB_OFFSET      0
#define JOB_ROWS        2
#define JOB_PITCH       4
#define JOB_SOURCE      6
#define JOB_SOURCE_SEG  8
#define JOB_SOURCE_SKIP 10
#define JOB_BYTES       12
#define JOB_SEGMENT     14
#define JOB_SHIFT       16
#define JOB_LEFT_MASK   17
#define JOB_RIGHT_MASK  18

.macro ENTER
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    push  %es
    mov   %ax, %bx
    mov   JOB_SEGMENT(%bx), %es
    mov   JOB_SOURCE_SEG(%bx), %fs
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_SOURCE(%bx), %si
    mov   JOB_ROWS(%bx), %bp
    mov   JOB_PITCH(%bx), %dx
.endm
.macro LEAVE
    mov   %si, JOB_SOURCE(%bx)
    pop   %es
    popl  %ebp
    popl  %edi
    popl  %esi
    popl  %ebx
    retl
.endm

/* Each row's whole bytes copied from the definition: 1 bits take Set/Reset (the
   foreground), 0 bits the latches (the background); no read. */
    .globl glyph_whole_rows
glyph_whole_rows:
    ENTER
    sub   JOB_BYTES(%bx), %dx
    cmpw  $1, JOB_BYTES(%bx)
    jne   2f
1:  lodsb %fs:(%si)                 /* one byte a row: the 8-pixel cell */
    stosb
    add   JOB_SOURCE_SKIP(%bx), %si
    add   %dx, %di
    dec   %bp
    jnz   1b
    LEAVE
2:  mov   JOB_BYTES(%bx), %cx
    rep movsb %fs:(%si), %es:(%di)
    add   JOB_SOURCE_SKIP(%bx), %si
    add   %dx, %di
    dec   %bp
    jnz   2b
    LEAVE

/* The cell's pixels of both bytes of each row take Set/Reset; the latches, loaded by
   each read, keep the pixels beside the cell. */
    .globl glyph_split_masks
glyph_split_masks:
    ENTER
    mov   JOB_LEFT_MASK(%bx), %al
    mov   JOB_RIGHT_MASK(%bx), %ah
1:  and   %al, %es:(%di)
    and   %ah, %es:1(%di)
    add   %dx, %di
    dec   %bp
    jnz   1b
    LEAVE

/* Each row's definition byte shifted across the two bytes: its 1 bits take Set/Reset. */
    .globl glyph_split_bits
glyph_split_bits:
    ENTER
    mov   JOB_SHIFT(%bx), %cl
1:  movb  %fs:(%si), %ah
    xor   %al, %al
    shr   %cl, %ax
    and   %ah, %es:(%di)
    and   %al, %es:1(%di)
    add   JOB_SOURCE_SKIP(%bx), %si    /* the row's length: the skip counts its byte */
    add   %dx, %di
    dec   %bp
    jnz   1b
    LEAVE

    .section .note.GNU-stack, "", @progbits

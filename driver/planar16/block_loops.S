/* Row loops of the 16-colour block transfers (screen copies and images): moves of
   bytes between the window and the driver's own row buffers.  Called from compiled
   code with EAX = the address of a BlockJob (blocks.h); they keep EBX, ESI, EDI, EBP
   and the segment registers, and return with a 32-bit near return. */
    .code16
    .text

/* BlockJob fields. */
#define JOB_SOURCE   0   /* offset: in the window or in the driver's data */
#define JOB_DEST     2
#define JOB_COUNT    4   /* bytes */
#define JOB_SEGMENT  6   /* the window's segment */
#define JOB_SHIFT    8   /* byte */
#define JOB_INVERT   9   /* byte */
#define JOB_FLAG     10  /* byte: backward (move) or combine through the latches (store) */

.macro ENTER
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    push  %ds
    push  %es
    mov   %ax, %bx
    mov   JOB_SOURCE(%bx), %si
    mov   JOB_DEST(%bx), %di
    mov   JOB_COUNT(%bx), %cx
.endm
.macro LEAVE
    pop   %es
    pop   %ds
    popl  %ebp
    popl  %edi
    popl  %esi
    popl  %ebx
    retl
.endm

/* Window to window, in write mode 1: each read loads the latches of all four planes,
   each write stores them.  Backward (from the last byte down) when the flag is set. */
    .globl block_move
block_move:
    ENTER
    mov   JOB_SEGMENT(%bx), %es
    cmpb  $0, JOB_FLAG(%bx)
    push  %es
    pop   %ds
    je    1f
    add   %cx, %si
    dec   %si
    add   %cx, %di
    dec   %di
    std
1:  rep movsb
    cld
    LEAVE

/* Window (the plane of the Read Map Select) to the driver's data. */
    .globl block_fetch
block_fetch:
    ENTER
    mov   JOB_SEGMENT(%bx), %fs
    rep movsb %fs:(%si), %es:(%di)
    LEAVE

/* The driver's buffer at JOB_DEST in place: byte i becomes the 8 bits from bit
   JOB_SHIFT of bytes i and i + 1 (most significant first), exclusive-or JOB_INVERT. */
    .globl block_shift
block_shift:
    ENTER
    mov   %cx, %bp
    mov   JOB_SHIFT(%bx), %cl
    mov   JOB_INVERT(%bx), %dl
    mov   %di, %si
    test  %bp, %bp
    jz    9f
1:  mov   (%si), %ax            /* al = byte i, ah = byte i + 1 */
    xchg  %al, %ah
    shl   %cl, %ax
    xor   %dl, %ah
    mov   %ah, (%si)
    inc   %si
    dec   %bp
    jnz   1b
9:  LEAVE

/* The driver's data to the window.  Under replace the bytes are stored; with the flag
   each byte is exchanged with the window byte, whose read loads the latches that the
   function in GC 3 combines with. */
    .globl block_store
block_store:
    ENTER
    mov   JOB_SEGMENT(%bx), %es
    cmpb  $0, JOB_FLAG(%bx)
    jne   2f
    rep movsb
    jmp   9f
2:  jcxz  9f
3:  lodsb
    xchg  %al, %es:(%di)
    inc   %di
    loop  3b
9:  LEAVE

    .section .note.GNU-stack, "", @progbits

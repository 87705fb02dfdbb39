/* Row loops of the 16-colour block transfers (screen copies and images): moves of
   bytes between the window, the caller's images and the driver's own row buffers.  Called from compiled
   code with EAX = the address of a BlockJob (blocks.h); they keep EBX, ESI, EDI, EBP
   and the segment registers, and return with a 32-bit near return. */
#include "planar16/jobs.h"
    .code16
    .text

/* BlockJob fields. */
#define JOB_SOURCE BLOCK_JOB_SOURCE
#define JOB_DEST BLOCK_JOB_DEST
#define JOB_COUNT BLOCK_JOB_COUNT
#define JOB_SEGMENT BLOCK_JOB_SEGMENT
#define JOB_SHIFT BLOCK_JOB_SHIFT
#define JOB_INVERT BLOCK_JOB_INVERT
#define JOB_FLAG BLOCK_JOB_FLAG
#define JOB_ROWS BLOCK_JOB_ROWS
#define JOB_STEP BLOCK_JOB_STEP

/* Plane rows: four buffers of 128 bytes, plane 0 first (images.cpp). */
#define PLANE_ROW 128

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

/* JOB_ROWS rows of JOB_COUNT bytes from window to window in write mode 1 (each read
   loads the latches of all four planes, each write stores them), the next row
   JOB_STEP bytes on (or back); each row backward (from its last byte down) when the
   flag is set. */
    .globl latch_rows
latch_rows:
    ENTER
    mov   JOB_ROWS(%bx), %dx
    mov   JOB_STEP(%bx), %bp
    mov   %cx, %ax
    sub   %cx, %bp                      /* BP: from a row's end to the next row's start */
    cmpb  $0, JOB_FLAG(%bx)
    je    1f
    add   %cx, %si
    dec   %si
    add   %cx, %di
    dec   %di
    add   %cx, %bp
    add   %cx, %bp                      /* backward: from a row's start to the next row's end */
    std
1:  mov   JOB_SEGMENT(%bx), %es
    push  %es
    pop   %ds
2:  mov   %ax, %cx
    rep movsb
    add   %bp, %si
    add   %bp, %di
    dec   %dx
    jnz   2b
    cld
    LEAVE

/* Window (the plane of the Read Map Select) to the driver's data, a word at a time
   from an even address (a read costs the bus the same for one byte or two). */
/* CX bytes from FS:SI to ES:DI, words from an even address. */
.macro FETCH_WORDS
    jcxz  9f
    test  $1, %si
    jz    1f
    movsb %fs:(%si), %es:(%di)
    dec   %cx
1:  shr   $1, %cx
    rep movsw %fs:(%si), %es:(%di)
    jnc   9f
    movsb %fs:(%si), %es:(%di)
9:
.endm

    .globl block_fetch
block_fetch:
    ENTER
    mov   JOB_SEGMENT(%bx), %fs
    FETCH_WORDS
    LEAVE

/* The same bytes of each plane into the plane rows, plane 0 first, through the Read Map
   Select, which is left at plane 3; then, unless shift and inversion are both 0, each
   plane row's first JOB_DEST bytes (at least 1) shifted and inverted in place as
   block_shift does. */
    .globl plane_fetches
plane_fetches:
    ENTER
    mov   JOB_SEGMENT(%bx), %fs
    mov   $plane_rows, %bp
    mov   $0x0004, %ax
2:  mov   $0x3CE, %dx
    out   %ax, %dx
    mov   %bp, %di
    mov   JOB_SOURCE(%bx), %si
    mov   JOB_COUNT(%bx), %cx
    FETCH_WORDS
    mov   JOB_SHIFT(%bx), %cx        /* CL the shift, CH the inversion */
    jcxz  4f
    push  %ax
    mov   %bp, %si
    mov   JOB_DEST(%bx), %dx
3:  mov   (%si), %ax
    xchg  %al, %ah
    shl   %cl, %ax
    xor   %ch, %ah
    mov   %ah, (%si)
    inc   %si
    dec   %dx
    jnz   3b
    pop   %ax
4:  add   $PLANE_ROW, %bp
    inc   %ah
    cmp   $4, %ah
    jb    2b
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


/* ---- Images ---- */

/* ImageJob fields. */
#define IMG_SOURCE IMAGE_JOB_SOURCE
#define IMG_SEGMENT IMAGE_JOB_SEGMENT
#define IMG_LEAD IMAGE_JOB_LEAD
#define IMG_COUNT IMAGE_JOB_COUNT
#define IMG_DEST IMAGE_JOB_DEST
#define IMG_DEST_SEG IMAGE_JOB_DEST_SEG


/* The 32-bit accumulator's four bytes into the plane rows at slot DI. */
.macro STORE_SLOT
    mov   %dl, plane_rows(%di)
    mov   %dh, plane_rows+PLANE_ROW(%di)
    roll  $16, %edx
    mov   %dl, plane_rows+2*PLANE_ROW(%di)
    mov   %dh, plane_rows+3*PLANE_ROW(%di)
.endm

/* Pixel k of eight from FS:SI into the accumulator: its colour's bit p goes to bit 0
   of byte p after the bits so far move up one. */
.macro GATHER_PIXEL k
    movb  %fs:\k(%si), %bl
    andb  $0x0F, %bl
    .if \k
    addl  %edx, %edx
    orl   plane_bits(,%ebx,4), %edx
    .else
    movl  plane_bits(,%ebx,4), %edx
    .endif
.endm

/* A row of byte pixels from the caller's buffer into the plane rows, aligned on the
   screen's bytes: slot 0 is the screen byte of the first pixel, which lies IMG_LEAD
   pixels into it.  Bits of the slots' pixels outside the row are 0. */
    .globl gather_planes
gather_planes:
    ENTER
    mov   IMG_SEGMENT(%bx), %fs
    mov   IMG_SOURCE(%bx), %si
    mov   IMG_COUNT(%bx), %bp
    mov   IMG_LEAD(%bx), %cx
    xorl  %ebx, %ebx
    xorl  %edx, %edx
    xor   %di, %di
    test  %cl, %cl
    jz    3f
    /* One pixel at a time: the first screen byte, and the last when it is partial. */
1:  test  %bp, %bp
    jz    9f
    movb  %fs:(%si), %bl
    inc   %si
    andb  $0x0F, %bl
    addl  %edx, %edx
    orl   plane_bits(,%ebx,4), %edx
    dec   %bp
    inc   %cl
    cmp   $8, %cl
    je    2f
    test  %bp, %bp
    jnz   1b
    mov   $8, %ch
    sub   %cl, %ch
    mov   %ch, %cl
    shll  %cl, %edx
    STORE_SLOT
    jmp   9f
2:  STORE_SLOT
    inc   %di
    xorl  %edx, %edx
    xor   %cl, %cl
    /* Whole screen bytes, eight pixels each; then the pixels of a last partial one. */
3:  mov   %bp, %cx
    shr   $3, %cx
    jz    5f
    and   $7, %bp
4:  GATHER_PIXEL 0
    GATHER_PIXEL 1
    GATHER_PIXEL 2
    GATHER_PIXEL 3
    GATHER_PIXEL 4
    GATHER_PIXEL 5
    GATHER_PIXEL 6
    GATHER_PIXEL 7
    STORE_SLOT
    inc   %di
    add   $8, %si
    dec   %cx
    jnz   4b
5:  xorl  %edx, %edx
    xor   %cl, %cl
    test  %bp, %bp
    jnz   1b
9:  LEAVE

/* The byte at slot SI of plane row p into the pixels' colours: plane p's nibble table
   gives four pixels' bit p, one byte each. */
.macro PLANE_NIBBLES p
    movzbw plane_rows+\p*PLANE_ROW(%si), %bx
    mov   %bx, %ax
    shr   $4, %bx
    and   $0x0F, %ax
    .if \p < 3
    orl   nibble_pixels+\p*64(,%ebx,4), %edx
    orl   nibble_pixels+\p*64(,%eax,4), %ebp
    .else
    movl  nibble_pixels+\p*64(,%ebx,4), %edx
    movl  nibble_pixels+\p*64(,%eax,4), %ebp
    .endif
.endm

/* IMG_COUNT slots of the plane rows from slot IMG_SOURCE, eight colour bytes each, to
   IMG_DEST_SEG:IMG_DEST. */
    .globl combine_slots
combine_slots:
    ENTER
    mov   IMG_DEST_SEG(%bx), %es
    mov   IMG_DEST(%bx), %di
    mov   IMG_SOURCE(%bx), %si
    mov   IMG_COUNT(%bx), %cx
    xorl  %eax, %eax
    xorl  %ebx, %ebx
    test  %cx, %cx
    jz    9f
1:  PLANE_NIBBLES 3
    PLANE_NIBBLES 2
    PLANE_NIBBLES 1
    PLANE_NIBBLES 0
    movl  %edx, %es:(%di)
    movl  %ebp, %es:4(%di)
    add   $8, %di
    inc   %si
    dec   %cx
    jnz   1b
9:  LEAVE

/* A double word loaded from memory turned big-endian: its first byte on top. */
.macro SWAP w, d
    rol   $8, %\w
    roll  $16, %\d
    rol   $8, %\w
.endm

/* Fields of mono_job (images.cpp). */
#define MONO_SOURCE MONO_JOB_SOURCE
#define MONO_SEGMENT MONO_JOB_SEGMENT
#define MONO_STRIDE MONO_JOB_STRIDE
#define MONO_DWORDS MONO_JOB_DWORDS
#define MONO_TAIL MONO_JOB_TAIL
#define MONO_LAST_AT MONO_JOB_LAST_AT
#define MONO_FIRST MONO_JOB_FIRST
#define MONO_LAST MONO_JOB_LAST
#define MONO_DEST MONO_JOB_DEST
#define MONO_SHIFT MONO_JOB_SHIFT
#define MONO_EIGHTS MONO_JOB_EIGHTS
#define MONO_REST MONO_JOB_REST
#define MONO_ROWS MONO_JOB_ROWS
#define MONO_PITCH MONO_JOB_PITCH
#define MONO_WINDOW MONO_JOB_WINDOW
#define MONO_ALIGNED MONO_JOB_ALIGNED
#define MONO_MASK MONO_JOB_MASK
#define MONO_COUNT MONO_JOB_COUNT
#define MONO_LOAD MONO_JOB_LOAD
#define MONO_STORE MONO_JOB_STORE

/* The big-endian double word's four bytes into the window (GS) at DI + k under `and`. */
.macro PUT4 h, l, d, k
    and   %\h, %gs:\k+2(%di)
    and   %\l, %gs:\k+3(%di)
    shrl  $16, %\d
    and   %\h, %gs:\k(%di)
    and   %\l, %gs:\k+1(%di)
.endm

/* Screen bytes of one-bit rows in write mode 3, all rows in one bank and none across
   the end of the source segment (mono_job): each
   row's source bytes are staged in mono_row (bits outside the rectangle cleared, zeros
   around), then eight screen bytes at a time take the staged bits from the shift
   onwards, SHLD joining each big-endian group with the next; each `and` loads the
   latches and gives the pixels of 1 bits the Set/Reset colour. */
    .globl mono_rows
mono_rows:
    ENTER
    mov   mono_job+MONO_SEGMENT, %fs
    mov   mono_job+MONO_WINDOW, %gs
    mov   mono_job+MONO_SOURCE, %si
    mov   mono_job+MONO_DEST, %bp
1:  push  %si
    /* Stage the row: a zero byte, the source bytes, eight zero bytes. */
    mov   $mono_row, %di
    xorl  %eax, %eax
    stosb
    mov   mono_job+MONO_DWORDS, %cx
    rep movsl %fs:(%si), %es:(%di)
    mov   mono_job+MONO_TAIL, %cx
    rep movsb %fs:(%si), %es:(%di)
    stosl
    stosl
    mov   mono_job+MONO_FIRST, %al
    andb  %al, mono_row+1
    mov   mono_job+MONO_LAST_AT, %bx
    mov   mono_job+MONO_LAST, %al
    andb  %al, (%bx)
    mov   %bp, %di
    mov   mono_job+MONO_ALIGNED, %bx
    mov   mono_job+MONO_SHIFT, %cx      /* CL the shift, CH the eights */
    movl  (%bx), %eax
    SWAP  ax, eax
    test  %ch, %ch
    jz    4f
3:  movl  4(%bx), %edx
    SWAP  dx, edx
    shldl %cl, %edx, %eax
    PUT4  ah, al, eax, 0
    movl  8(%bx), %eax
    SWAP  ax, eax
    shldl %cl, %eax, %edx
    PUT4  dh, dl, edx, 4
    add   $8, %bx
    add   $8, %di
    dec   %ch
    jnz   3b
    /* Four more, then the last one to three from the group and the byte after it. */
4:  mov   mono_job+MONO_REST, %si
    cmp   $4, %si
    jb    5f
    movl  4(%bx), %edx
    SWAP  dx, edx
    shldl %cl, %edx, %eax
    PUT4  ah, al, eax, 0
    movl  %edx, %eax
    add   $4, %bx
    add   $4, %di
    sub   $4, %si
5:  test  %si, %si
    jz    6f
    movzbl 4(%bx), %edx
    shll  $24, %edx
    shldl %cl, %edx, %eax
51: roll  $8, %eax
    and   %al, %gs:(%di)
    inc   %di
    dec   %si
    jnz   51b
6:  pop   %si
    add   mono_job+MONO_STRIDE, %si
    add   mono_job+MONO_PITCH, %bp
    decw  mono_job+MONO_ROWS
    jnz   1b
    LEAVE

/* One-bit rows of at most four source bytes in write mode 3, all rows in one bank and
   none across the end of the source segment (mono_job): each row's bytes go from the
   source straight to the screen.  The loader at MONO_LOAD gives the source bytes with
   the first on top of EAX; under MONO_MASK (the bits inside the rectangle) they shift
   left by MONO_COUNT into EDX:EAX, which puts screen byte 0 in DL and bytes 1 to 4 in
   EAX from the top, and the store at MONO_STORE `and`s the row's screen bytes.  The
   loaders mono_aligned4 and mono_shifted4 are loops of their own: four source bytes
   on four screen bytes, no shift, the mask little-endian; and four on five.  Their
   "whole" forms leave out the mask, for rows of 32 bits all inside the rectangle. */
    .globl mono_narrow
mono_narrow:
    ENTER
    mov   mono_job+MONO_SEGMENT, %fs
    mov   mono_job+MONO_WINDOW, %gs
    mov   mono_job+MONO_SOURCE, %si
    mov   mono_job+MONO_DEST, %di
    mov   mono_job+MONO_ROWS, %bx
    mov   mono_job+MONO_COUNT, %cl
    jmp   *mono_job+MONO_LOAD
    .globl mono_load4
mono_load4:
    movl  %fs:(%si), %eax
    SWAP  ax, eax
1:  andl  mono_job+MONO_MASK, %eax
    xorl  %edx, %edx
    shldl %cl, %eax, %edx
    shll  %cl, %eax
    jmp   *mono_job+MONO_STORE
    .globl mono_store5, mono_store4, mono_store3, mono_store2, mono_store1
mono_store5:
    and   %al, %gs:4(%di)
mono_store4:
    and   %ah, %gs:3(%di)
    shrl  $16, %eax
    and   %al, %gs:2(%di)
2:  and   %ah, %gs:1(%di)
mono_store1:
    and   %dl, %gs:(%di)
    add   mono_job+MONO_STRIDE, %si
    add   mono_job+MONO_PITCH, %di
    dec   %bx
    jz    9f
    jmp   *mono_job+MONO_LOAD
mono_store3:
    shrl  $16, %eax
    and   %al, %gs:2(%di)
    jmp   2b
mono_store2:
    shrl  $16, %eax
    jmp   2b
    .globl mono_load3, mono_load2, mono_load1
mono_load3:
    mov   %fs:2(%si), %dh
mono_load2:
    mov   %fs:1(%si), %dl
mono_load1:
    mov   %fs:(%si), %ah
    mov   %dl, %al
    shll  $16, %eax
    mov   %dh, %ah
    jmp   1b
/* Four source bytes on four screen bytes, unshifted (\masked: under the mask). */
.macro ALIGNED4 masked
    mov   %bx, %cx
1:  movl  %fs:(%si), %eax
    .if \masked
    andl  mono_job+MONO_MASK, %eax
    .endif
    and   %al, %gs:(%di)
    and   %ah, %gs:1(%di)
    shrl  $16, %eax
    and   %al, %gs:2(%di)
    and   %ah, %gs:3(%di)
    add   mono_job+MONO_STRIDE, %si
    add   mono_job+MONO_PITCH, %di
    loop  1b
    LEAVE
.endm
/* Four source bytes on five screen bytes, the count in CL and the rows in BP. */
.macro SHIFTED4 masked
    mov   %bx, %bp
1:  movl  %fs:(%si), %eax
    SWAP  ax, eax
    .if \masked
    andl  mono_job+MONO_MASK, %eax
    .endif
    xorl  %edx, %edx
    shldl %cl, %eax, %edx
    shll  %cl, %eax
    and   %dl, %gs:(%di)
    and   %al, %gs:4(%di)
    and   %ah, %gs:3(%di)
    shrl  $16, %eax
    and   %al, %gs:2(%di)
    and   %ah, %gs:1(%di)
    add   mono_job+MONO_STRIDE, %si
    add   mono_job+MONO_PITCH, %di
    dec   %bp
    jnz   1b
    LEAVE
.endm
    .globl mono_aligned4, mono_whole4, mono_shifted4, mono_shifted_whole4
mono_aligned4:
    ALIGNED4 1
mono_whole4:
    ALIGNED4 0
mono_shifted4:
    SHIFTED4 1
mono_shifted_whole4:
    SHIFTED4 0
9:  LEAVE

/* Fields of plane_job (images.cpp). */
#define PJ_DEST PLANE_JOB_DEST
#define PJ_MIDDLE PLANE_JOB_MIDDLE
#define PJ_FIRST PLANE_JOB_FIRST
#define PJ_LAST PLANE_JOB_LAST
#define PJ_PLANES PLANE_JOB_PLANES
#define PJ_COMBINE PLANE_JOB_COMBINE
#define PJ_WINDOW PLANE_JOB_WINDOW

/* The plane rows' bytes to the screen row, plane by plane under the Map Mask: the edge
   bytes under their masks after a latch-loading read, the bytes between stored (a word
   at a time) or exchanged with the screen when they combine through the latches. */
    .globl plane_stores
plane_stores:
    ENTER
    mov   plane_job+PJ_WINDOW, %es
    mov   $plane_rows+3*PLANE_ROW, %bp
    mov   $0x08, %bh
1:  test  %bh, plane_job+PJ_PLANES
    jz    8f
    mov   $0x3C4, %dx
    mov   $0x02, %al
    mov   %bh, %ah
    out   %ax, %dx
    mov   plane_job+PJ_DEST, %di
    mov   %bp, %si
    mov   $0x3CE, %dx
    mov   plane_job+PJ_FIRST, %ah
    test  %ah, %ah
    jz    2f
    mov   $0x08, %al
    out   %ax, %dx
    lodsb
    xchg  %al, %es:(%di)
    inc   %di
2:  mov   plane_job+PJ_MIDDLE, %cx
    jcxz  4f
    mov   $0xFF08, %ax
    out   %ax, %dx
    cmpb  $0, plane_job+PJ_COMBINE
    jne   3f
    test  $1, %di
    jz    21f
    movsb
    dec   %cx
21: shr   $1, %cx
    rep movsw
    jnc   4f
    movsb
    jmp   4f
3:  lodsb
    xchg  %al, %es:(%di)
    inc   %di
    loop  3b
4:  mov   plane_job+PJ_LAST, %ah
    test  %ah, %ah
    jz    8f
    mov   $0x08, %al
    out   %ax, %dx
    lodsb
    xchg  %al, %es:(%di)
8:  sub   $PLANE_ROW, %bp
    shr   $1, %bh
    jnz   1b
    LEAVE

    .section .note.GNU-stack, "", @progbits

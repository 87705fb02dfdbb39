/* The row loop of the 256-colour block transfers: rows of bytes from one side of
   row_move (video_rows.h) to the other, FS:SI the source, ES:DI the destination.
   Called from compiled code; keeps EBX, ESI, EDI, EBP and ES and returns with a 32-bit
   near return. */
#include "backends/loop_macros.inc"
#include "packed256/jobs.h"
    .code16
    .text

#define S_OFFSET ROW_SIDE_OFFSET
#define S_SEGMENT ROW_SIDE_SEGMENT
#define S_GAP ROW_SIDE_GAP
#define S_SELECT ROW_SIDE_SELECT
#define S_BANK ROW_SIDE_BANK
#define FROM      row_move+ROW_MOVE_FROM
#define TO        row_move+ROW_MOVE_TO
#define M_WIDTH   row_move+ROW_MOVE_WIDTH
#define M_ROWS    row_move+ROW_MOVE_ROWS
#define ROW_SOURCE _ZN6packed10row_sourceE   /* packed::row_source (frame.h) */

    .globl move_rows
move_rows:
    SAVE_CALLER_REGS
    mov   $FROM, %bx
    call  select_side
    mov   $TO, %bx
    call  select_side
    mov   M_ROWS, %bp
    /* The rows from here on that lie inside one segment on both sides, at most those
       left: none when the next row crosses the end of a segment. */
1:  mov   $FROM, %bx
    call  rows_inside
    mov   %ax, %cx
    mov   $TO, %bx
    call  rows_inside
    cmp   %cx, %ax
    jbe   2f
    mov   %cx, %ax
2:  cmp   %bp, %ax
    jbe   3f
    mov   %bp, %ax
3:  mov   FROM+S_OFFSET, %si
    mov   TO+S_OFFSET, %di
    mov   FROM+S_SEGMENT, %fs
    mov   TO+S_SEGMENT, %es
    test  %ax, %ax
    jz    6f
    sub   %ax, %bp
    push  %bp
    mov   %ax, %bp
    /* Each of those rows: a leading byte when the video side's address is odd (the
       pitch is even, so it is the same for every row), then words, then a last byte. */
    mov   %si, %ax
    cmpw  $0, FROM+S_SELECT
    jne   4f
    mov   %di, %ax
4:  and   $1, %ax
    mov   %al, lead
    mov   M_WIDTH, %cx
    sub   %ax, %cx
    shr   $1, %cx
    setc  tail
    mov   %cx, %ax
    mov   FROM+S_GAP, %dx
    mov   TO+S_GAP, %bx
    mov   lead, %cx                     /* CL lead, CH tail */
    jcxz  53f
5:  mov   %ax, %cx
    testb $1, lead
    jz    51f
    movsb %fs:(%si), %es:(%di)
51: rep movsw %fs:(%si), %es:(%di)
    testb $1, tail
    jz    52f
    movsb %fs:(%si), %es:(%di)
52: add   %dx, %si
    add   %bx, %di
    dec   %bp
    jnz   5b
    jmp   54f
    /* Rows of whole words only, the common case. */
53: mov   %ax, %cx
    rep movsw %fs:(%si), %es:(%di)
    add   %dx, %si
    add   %bx, %di
    dec   %bp
    jnz   53b
54: pop   %bp
    /* A side whose last gap carried past the end of its segment (its offset is then
       below the gap) steps to the next one. */
    mov   $FROM, %bx
    mov   %si, %ax
    call  after_run
    mov   $TO, %bx
    mov   %di, %ax
    call  after_run
    jmp   9f
    /* One row byte by byte, each side stepped where its offset wraps. */
6:  mov   M_WIDTH, %cx
7:  movsb %fs:(%si), %es:(%di)
    test  %si, %si
    jnz   71f
    mov   $FROM, %bx
    call  step_side
    mov   FROM+S_SEGMENT, %fs
71: test  %di, %di
    jnz   72f
    mov   $TO, %bx
    call  step_side
    mov   TO+S_SEGMENT, %es
72: loop  7b
    mov   $FROM, %bx
    mov   %si, %ax
    call  next_row
    mov   $TO, %bx
    mov   %di, %ax
    call  next_row
    dec   %bp
9:  test  %bp, %bp
    jnz   1b
    RESTORE_CALLER_REGS_AND_RETURN

/* AX = the rows of the side at BX, from its next one on, that end before the end of
   its segment: (FFFFh - offset - width) / stride + 1, or 0. */
rows_inside:
    mov   S_OFFSET(%bx), %ax
    add   M_WIDTH, %ax
    jc    1f
    not   %ax
    push  %cx
    mov   S_GAP(%bx), %cx
    add   M_WIDTH, %cx
    xor   %dx, %dx
    div   %cx
    pop   %cx
    inc   %ax
    ret
1:  xor   %ax, %ax
    ret

/* The side at BX at offset AX after a run of rows: stepped when the last gap carried. */
after_run:
    mov   %ax, S_OFFSET(%bx)
    cmp   S_GAP(%bx), %ax
    jae   9f
    jmp   step_side

/* The side at BX continues at offset AX plus its gap, stepped when that wraps. */
next_row:
    add   S_GAP(%bx), %ax
    mov   %ax, S_OFFSET(%bx)
    jnc   9f
/* The side at BX past the end of a segment: the next segment of ordinary memory, or
   the next bank of video memory, selected. */
step_side:
    cmpw  $0, S_SELECT(%bx)
    jne   1f
    addw  $0x1000, S_SEGMENT(%bx)
    ret
1:  incb  S_BANK(%bx)
/* The bank of the side at BX selected, when it is a video side; keeps every register. */
select_side:
    cmpw  $0, S_SELECT(%bx)
    je    9f
    pushl %eax
    pushl %edx
    push  %bx
    movzbl S_BANK(%bx), %edx
    mov   S_SELECT(%bx), %bx
    movl  $display_vars, %eax
    calll *(%bx)
    pop   %bx
    popl  %edx
    popl  %eax
9:  ret

/* spread_bits(offset, segment, first bit << 16 | count, one << 8 | zero) (regparm,
   the last argument on the stack): `count` pixels of a one-bit row from bit `first
   bit` (0 = the most significant) of the byte at segment:offset on, as the byte `one`
   or `zero` each into row_source; reads only the bytes that hold them. */
    .globl spread_bits
spread_bits:
    pushl %ebx
    pushl %esi
    pushl %edi
    mov   %ax, %si
    mov   %dx, %fs
    mov   $ROW_SOURCE, %di
    mov   16(%esp), %bx
    xor   %bl, %bh
    xchg  %bl, %bh                      /* BL: one XOR zero, BH: zero */
/* The pixel of the bit shifted out of AH. */
.macro PIXEL
    shl   $1, %ah
    sbb   %al, %al
    and   %bl, %al
    xor   %bh, %al
    stosb
.endm
    /* spread_nibbles for this pair of bytes, unless it holds them. */
    cmp   spread_pair, %bx
    jne   7f
    cmpb  $0, spread_valid
    jne   8f
7:  call  build_spread_nibbles
8:  mov   %ecx, %edx
    shr   $16, %edx                     /* DL: the first bit */
    test  %dl, %dl
    jz    2f                            /* whole bytes from the first */
    mov   %fs:(%si), %ah
    inc   %si
    push  %cx
    mov   %dl, %cl
    shl   %cl, %ah
    pop   %cx                           /* CX: the pixels */
    mov   $8, %dh
    sub   %dl, %dh                      /* DH: the bits left in AH */
1:  PIXEL
    dec   %cx
    jz    9f
    dec   %dh
    jnz   1b
    /* The next byte: while eight pixels are left, its two nibbles' four bytes each. */
2:  mov   %fs:(%si), %ah
    inc   %si
    mov   $8, %dh
    cmp   $8, %cx
    jb    1b
    movzbl %ah, %edx
    shr   $4, %dx
    movl  spread_nibbles(,%edx,4), %eax
    stosl
    mov   %fs:-1(%si), %dl
    and   $0x0F, %dx
    movl  spread_nibbles(,%edx,4), %eax
    stosl
    sub   $8, %cx
    jnz   2b
9:  popl  %edi
    popl  %esi
    popl  %ebx
    retl  $4

/* spread_nibbles: for each nibble value n the four bytes of its pixels (bit 3 the
   first), each BH (zero) XOR (BL (one XOR zero) where the bit is set); the pair in BX
   recorded.  Internal call; keeps every register but the flags. */
build_spread_nibbles:
    push  %ax
    push  %dx
    push  %di
    mov   %bx, spread_pair
    movb  $1, spread_valid
    mov   $spread_nibbles, %di
    xor   %dl, %dl
1:  mov   %dl, %ah
    shl   $4, %ah
    .rept 4
    PIXEL
    .endr
    inc   %dl
    cmp   $16, %dl
    jb    1b
    pop   %di
    pop   %dx
    pop   %ax
    ret

/* bit_rows: the one-bit rows of bit_job straight onto the screen, each byte of bits
   through its entry of bit_bytes (its eight pixel bytes, the high bit first), all rows
   in one bank and none across the end of the source segment: each whole byte as four
   words (even rows) or a byte, three words and a byte (odd rows, so that every word is
   aligned), then the pixels of a last
   partial byte one by one.  Words, not double words: a double word at an address of 2
   mod 4 would reach the board as four bytes, and a word costs the bus half a double
   word. */
#define BITS_SOURCE   BIT_ROWS_SOURCE
#define BITS_SEGMENT  BIT_ROWS_SEGMENT
#define BITS_GAP      BIT_ROWS_GAP
#define BITS_DEST     BIT_ROWS_DEST
#define BITS_DEST_GAP BIT_ROWS_DEST_GAP
#define BITS_ROWS     BIT_ROWS_ROWS
#define BITS_BYTES    BIT_ROWS_BYTES
#define BITS_TAIL     BIT_ROWS_TAIL
#define BITS_WINDOW   BIT_ROWS_WINDOW
#define BITS_ODD      BIT_ROWS_ODD
#define bit_bytes     area_vertices+2048    /* in the area buffer (images.cpp) */
/* SI at the entry of the byte of bits in \reg. */
.macro BIT_ENTRY reg
    movzbl \reg, %esi
    leal  bit_bytes(,%esi,8), %esi
.endm
/* The pixels of SI's entry at DI, even or odd. */
.macro BIT_PIXELS odd
    .if \odd
    movsb
    .endif
    movsw
    movsw
    movsw
    .if \odd
    movsb
    .else
    movsw
    .endif
.endm
    .globl bit_rows
bit_rows:
    SAVE_CALLER_REGS
    mov   bit_job+BITS_SEGMENT, %fs
    mov   bit_job+BITS_WINDOW, %es
    mov   bit_job+BITS_SOURCE, %bx
    mov   bit_job+BITS_DEST, %di
    mov   bit_job+BITS_BYTES, %dx
    cmpb  $0, bit_job+BITS_ODD
    jne   3f
1:  mov   %dx, %cx
    jcxz  5f
2:  BIT_ENTRY %fs:(%bx)
    inc   %bx
    BIT_PIXELS 0
    loop  2b
    call  bit_row_end
    jnz   1b
    jmp   6f
3:  mov   %dx, %cx
    jcxz  5f
4:  BIT_ENTRY %fs:(%bx)
    inc   %bx
    BIT_PIXELS 1
    loop  4b
    call  bit_row_end
    jnz   3b
    jmp   6f
    /* Rows of fewer than eight pixels. */
5:  call  bit_row_end
    jnz   5b
6:  RESTORE_CALLER_REGS_AND_RETURN

/* The pixels of a last partial byte, then the next row: ZF set after the last. */
bit_row_end:
    mov   bit_job+BITS_TAIL, %cx
    jcxz  1f
    BIT_ENTRY %fs:(%bx)
    inc   %bx
    rep movsb
1:  add   bit_job+BITS_GAP, %bx
    add   bit_job+BITS_DEST_GAP, %di
    decw  bit_job+BITS_ROWS
    ret

/* make_bit_bytes(one << 8 | zero) (regparm): bit_bytes for that pair, from
   spread_nibbles (made for it first unless it holds it). */
    .globl make_bit_bytes
make_bit_bytes:
    pushl %ebx
    pushl %esi
    pushl %edi
    mov   %ax, %bx
    xor   %bl, %bh
    xchg  %bl, %bh                      /* BL: one XOR zero, BH: zero, as spread_bits */
    cmp   spread_pair, %bx
    jne   1f
    cmpb  $0, spread_valid
    jne   2f
1:  call  build_spread_nibbles
2:  mov   $bit_bytes, %di
    xorl  %esi, %esi
3:  mov   spread_nibbles(,%esi,4), %edx /* the high nibble's pixels */
    xorl  %ebx, %ebx
4:  mov   %edx, %eax
    stosl
    mov   spread_nibbles(,%ebx,4), %eax
    stosl
    inc   %bx
    cmp   $16, %bx
    jb    4b
    inc   %si
    cmp   $16, %si
    jb    3b
    popl  %edi
    popl  %esi
    popl  %ebx
    retl

/* gather_bits(offset, segment, colour bit << 24 | first bit << 16 | count)
   (regparm): bit `colour bit` of each of the first `count` bytes of row_source into the
   bits of a one-bit row from bit `first bit` of the byte at segment:offset on; the
   other bits of those bytes are kept, and no byte past the last is read. */
    .globl gather_bits
gather_bits:
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    mov   %ax, %di
    mov   %dx, %fs
    mov   $ROW_SOURCE, %si
    mov   %cx, %bp                      /* BP: the pixels */
    shr   $16, %ecx
    mov   $0x80, %bh
    shr   %cl, %bh                      /* BH: the first pixel's bit */
    mov   %ch, %cl                      /* CL: the colour bit */
    mov   %fs:(%di), %bl
1:  lodsb
    shr   %cl, %al
    mov   %bh, %ah
    shr   $1, %al
    jc    2f
    not   %ah
    and   %ah, %bl
    jmp   3f
2:  or    %ah, %bl
3:  dec   %bp
    jz    4f
    shr   $1, %bh
    jnz   1b
    mov   %bl, %fs:(%di)
    inc   %di
    mov   %fs:(%di), %bl
    mov   $0x80, %bh
    jmp   1b
4:  mov   %bl, %fs:(%di)
    popl  %ebp
    popl  %edi
    popl  %esi
    popl  %ebx
    retl

    .section .bss.spread_nibbles, "aw", @nobits
    .balign 4
spread_nibbles: .space 64           /* spread_bits' bytes of each nibble value */
spread_pair:    .space 2            /* the pair of bytes they were made for */
spread_valid:   .space 1            /* 1 once made */
    .section .bss.row_flags, "aw", @nobits
lead:
    .skip 1
tail:
    .skip 1

    .section .note.GNU-stack, "", @progbits

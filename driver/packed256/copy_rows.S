/* The string moves of the 256-colour screen copies: `rows` rows of `count` bytes
   (window_move, copy.cpp) from FS:SI to ES:DI, rows `stride` bytes apart; each row a
   single byte that brings the side `parity` names onto a word boundary, aligned words
   and a trailing byte.  Backwards (the direction flag set) every row runs from its
   right end, each word through its low byte.  Called from compiled code, it keeps EBX,
   ESI, EDI, EBP and ES, and returns with a 32-bit near return and the direction flag
   clear. */
#include "backends/loop_macros.inc"
#include "packed256/jobs.h"
    .code16
    .text

#define M_SOURCE window_move+WINDOW_MOVE_SOURCE
#define M_DEST window_move+WINDOW_MOVE_DEST
#define M_SRC_SEG window_move+WINDOW_MOVE_SRC_SEG
#define M_DST_SEG window_move+WINDOW_MOVE_DST_SEG
#define M_ROWS window_move+WINDOW_MOVE_ROWS
#define M_STRIDE window_move+WINDOW_MOVE_STRIDE
#define M_COUNT window_move+WINDOW_MOVE_COUNT
#define M_PARITY window_move+WINDOW_MOVE_PARITY
#define M_BACKWARD window_move+WINDOW_MOVE_BACKWARD
#define M_LEAD window_move+WINDOW_MOVE_LEAD
#define M_WORDS window_move+WINDOW_MOVE_WORDS
#define M_TAIL window_move+WINDOW_MOVE_TAIL

    .globl window_moves
window_moves:
    SAVE_CALLER_REGS
    mov   M_SRC_SEG, %fs
    mov   M_DST_SEG, %es
    mov   M_SOURCE, %bx
    mov   M_DEST, %bp
    mov   M_COUNT, %cx
    mov   M_PARITY, %dx
    xor   %ax, %ax                /* from a byte to its word's start: 0, backwards -1 */
    testb $1, M_BACKWARD
    jz    1f
    std                           /* from the right ends: the last byte alone when it */
    add   %cx, %dx                /* is a word's low byte */
    dec   %cx
    add   %cx, %bx
    add   %cx, %bp
    inc   %cx
    dec   %ax
1:  and   $1, %dx
    mov   %dx, M_LEAD
    sub   %dx, %cx
    shr   $1, %cx
    mov   %cx, M_WORDS
    rcl   $1, %dx                 /* the bit shifted out: a trailing byte */
    and   $1, %dx
    mov   %dx, M_TAIL
    mov   M_ROWS, %dx
1:  mov   %bx, %si
    mov   %bp, %di
    mov   M_LEAD, %cx
    rep movsb %fs:(%si), %es:(%di)
    add   %ax, %si
    add   %ax, %di
    mov   M_WORDS, %cx
    rep movsw %fs:(%si), %es:(%di)
    sub   %ax, %si
    sub   %ax, %di
    mov   M_TAIL, %cx
    rep movsb %fs:(%si), %es:(%di)
    add   M_STRIDE, %bx
    add   M_STRIDE, %bp
    dec   %dx
    jnz   1b
    cld
    RESTORE_CALLER_REGS_AND_RETURN

/* Each of the `count` bytes at DS:SI (expand_job) becomes `on` where it has a bit of
   `mask` set, else `off`.  Keeps the registers compiled code expects. */
#define E_BYTES expand_job+EXPAND_BYTES
#define E_COUNT expand_job+EXPAND_COUNT
#define E_MASK expand_job+EXPAND_MASK
#define E_ON expand_job+EXPAND_ON
#define E_OFF expand_job+EXPAND_OFF

    .globl expand_bits
expand_bits:
    pushl %esi
    mov   E_BYTES, %si
    mov   E_COUNT, %cx
    mov   E_MASK, %dl
1:  mov   E_OFF, %al
    test  %dl, (%si)
    jz    2f
    mov   E_ON, %al
2:  mov   %al, (%si)
    inc   %si
    loop  1b
    popl  %esi
    retl

    .section .note.GNU-stack, "", @progbits

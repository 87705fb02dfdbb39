/* Row loops of the 16-colour fills: one byte column of a rectangle, `rows` rows
   `stride` bytes apart from `offset` in the window, all in one bank.  Called from
   compiled code with EAX = the address of a RowJob (fill.cpp); they keep EBX, ESI,
   EDI, EBP and ES, and return with a 32-bit near return. */
#include "backends/loop_macros.inc"
#include "planar16/jobs.h"
    .code16
    .text

/* RowJob fields. */
#define JOB_OFFSET ROW_JOB_OFFSET
#define JOB_ROWS ROW_JOB_ROWS
#define JOB_STRIDE ROW_JOB_STRIDE
#define JOB_LEAD ROW_JOB_LEAD
#define JOB_WORDS ROW_JOB_WORDS
#define JOB_TAIL ROW_JOB_TAIL
#define JOB_SOURCE ROW_JOB_SOURCE
#define JOB_SEGMENT ROW_JOB_SEGMENT
#define JOB_DATA ROW_JOB_DATA

/* Each entry point names its loop in CX and goes through the shared entry, which saves
   the registers, loads ES:DI and BP from the job and jumps to the loop; every loop ends
   at rows_leave. */
.macro ENTER loop
    mov   $\loop, %cx
    jmp   rows_enter
.endm

rows_enter:
    SAVE_CALLER_REGS
    mov   %ax, %bx
    mov   JOB_SEGMENT(%bx), %es
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_ROWS(%bx), %bp
    jmp   *%cx

rows_leave:
    RESTORE_CALLER_REGS_AND_RETURN

/* One read-modify-write per row: loads the latches and writes the data byte. */
    .globl rows_rmw
rows_rmw:
    ENTER rmw_loop
rmw_loop:
    mov   %bp, %cx
    mov   JOB_DATA(%bx), %al
    mov   JOB_STRIDE(%bx), %dx
1:  and   %al, %es:(%di)
    add   %dx, %di
    loop  1b
    jmp   rows_leave

/* The loops along the rows of a run of whole bytes: an odd first byte, words, an odd
   last byte.  One loop for each of the four shapes, so that a row costs no test.
   DX = the row's offset, CX = the words, `op` = stos or movs (SI from JOB_SOURCE). */
.macro RUN_LOOP op, lead, tail
1:  mov   %dx, %di
    .ifc \op, movs
    mov   JOB_SOURCE(%bx), %si
    .endif
    .if \lead
    \op\()b
    .endif
    mov   JOB_WORDS(%bx), %cx
    rep \op\()w
    .if \tail
    \op\()b
    .endif
    add   JOB_STRIDE(%bx), %dx
    dec   %bp
    jnz   1b
    jmp   rows_leave
.endm

/* Picks the loop for the run's shape. */
.macro RUN op
    mov   %di, %dx
    cmpb  $0, JOB_LEAD(%bx)
    jne   3f
    cmpb  $0, JOB_TAIL(%bx)
    jne   2f
    RUN_LOOP \op, 0, 0
2:  RUN_LOOP \op, 0, 1
3:  cmpb  $0, JOB_TAIL(%bx)
    jne   4f
    RUN_LOOP \op, 1, 0
4:  RUN_LOOP \op, 1, 1
.endm

/* Whole bytes stored without reading, FFh. */
    .globl rows_store
rows_store:
    ENTER store_loop
store_loop:
    mov   $0xFFFF, %ax
    RUN   stos

/* The same run of each row copied from the bytes at JOB_SOURCE. */
    .globl rows_copy
rows_copy:
    ENTER copy_loop
copy_loop:
    RUN   movs

/* A run moved onto itself byte by byte: every read loads the latches with the screen
   byte the next write combines with. */
    .globl rows_self_move
rows_self_move:
    ENTER self_move_loop
self_move_loop:
    mov   %di, %dx
1:  mov   %dx, %di
    mov   %dx, %si
    mov   JOB_SOURCE(%bx), %cx
    rep movsb %es:(%si), %es:(%di)
    add   JOB_STRIDE(%bx), %dx
    dec   %bp
    jnz   1b
    jmp   rows_leave

    .section .note.GNU-stack, "", @progbits

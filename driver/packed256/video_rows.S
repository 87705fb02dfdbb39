/* The row loop of the 256-colour block transfers: rows of bytes from one side of
   row_move (video_rows.h) to the other, FS:SI the source, ES:DI the destination.
   Called from compiled code; keeps EBX, ESI, EDI, EBP and ES and returns with a 32-bit
   near return. */
#include "common/loop_macros.inc"
    .code16
    .text

/* RowSide fields, from the side's first byte. */
#define S_OFFSET  0
#define S_SEGMENT 2
#define S_GAP     4
#define S_SELECT  6
#define S_BANK    8
#define FROM      row_move+0
#define TO        row_move+10
#define M_WIDTH   row_move+20
#define M_ROWS    row_move+22

    .globl move_rows
move_rows:
    SAVE_CALLER_REGS
    mov   $FROM, %bx
    call  select_side
    mov   $TO, %bx
    call  select_side
    mov   M_ROWS, %bp
1:  mov   FROM+S_OFFSET, %si
    mov   TO+S_OFFSET, %di
    mov   FROM+S_SEGMENT, %fs
    mov   TO+S_SEGMENT, %es
    mov   M_WIDTH, %cx
    mov   %si, %ax
    add   %cx, %ax
    jc    5f                            /* the source crosses the end of its segment */
    mov   %di, %ax
    add   %cx, %ax
    jc    5f                            /* the destination does */
    /* Inside one segment on both sides: a leading byte if the video side's address is
       odd, then words, then a last byte. */
    mov   %si, %ax
    cmpw  $0, FROM+S_SELECT
    jne   2f
    mov   %di, %ax
2:  test  $1, %al
    jz    3f
    movsb %fs:(%si), %es:(%di)
    dec   %cx
3:  shr   $1, %cx
    rep movsw %fs:(%si), %es:(%di)
    jnc   8f
    movsb %fs:(%si), %es:(%di)
    jmp   8f
    /* Byte by byte, each side stepped where its offset wraps. */
5:  movsb %fs:(%si), %es:(%di)
    test  %si, %si
    jnz   6f
    mov   $FROM, %bx
    call  step_side
    mov   FROM+S_SEGMENT, %fs
6:  test  %di, %di
    jnz   7f
    mov   $TO, %bx
    call  step_side
    mov   TO+S_SEGMENT, %es
7:  loop  5b
    /* The next row of each side. */
8:  mov   $FROM, %bx
    mov   %si, %ax
    call  next_row
    mov   $TO, %bx
    mov   %di, %ax
    call  next_row
    dec   %bp
    jnz   1b
    RESTORE_CALLER_REGS_AND_RETURN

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

    .section .note.GNU-stack, "", @progbits

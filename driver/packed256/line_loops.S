/* Inner loops of the 256-colour lines.  Each draws pixels that all lie in the bank
   selected, so no step is tested for a bank change: line_walk draws a line with one
   run of a loop per bank it passes through, where banks end between rows, and else
   a line whose pixels lie in one bank (most lines of a drawing are short); lines.cpp
   cuts the others into pieces, each drawn by one of the piece entries.
   The lines are walked downwards (the caller reverses upward lines, keeping their
   pixels).  A pixel is either a direct store of the colour or a lookup of the byte read
   in a table of mix_tables (the result of the mix and comparison for each destination
   value: the read also keeps the masked bits of a partial plane mask), for a patterned
   line in the table of its pattern entry.  The increments of the error term come from
   `line`, the shared line geometry's steps.  A piece entry leaves the offset and the
   error term after its last step in line_job.  Called from compiled code, they keep
   EBX, ESI, EDI, EBP and ES, and return with a 32-bit near return. */
#include "backends/line_geometry.h"
#include "backends/loop_macros.inc"
#include "install/display_vars.h"
#include "packed256/jobs.h"
    .code16
    .text

#define L_ERROR line_job+LINE_JOB_ERROR
#define L_OFFSET line_job+LINE_JOB_OFFSET
#define L_COUNT line_job+LINE_JOB_COUNT
#define L_PITCH line_job+LINE_JOB_PITCH
#define L_SEGMENT line_job+LINE_JOB_SEGMENT
#define L_COLOUR line_job+LINE_JOB_COLOUR
#define L_LEFTWARD line_job+LINE_JOB_LEFTWARD
#define L_PATTERN line_job+LINE_JOB_PATTERN
#define L_PEND line_job+LINE_JOB_PEND
#define L_PAT line_job+LINE_JOB_PAT
#define L_STEP line_job+LINE_JOB_STEP
#define L_DIAG_STEP line_job+LINE_JOB_DIAG_STEP
#define STRAIGHT line+LINE_STRAIGHT
#define DIAGONAL line+LINE_DIAGONAL

/* line_walk: AX = a table of four loop bodies (x-major rightwards and leftwards,
   y-major rightwards and leftwards), DL = the colour.  Where banks end between rows
   (the pitch divides 64 KB), draws `line` in the direction of its steps, upwards too,
   by runs of its body, one per bank the line passes through; elsewhere hands it to
   line_pieces (lines.cpp) with the same arguments.  The bodies are internal routines:
   ES:DI at the first pixel, CX the pixels, AL the colour, BX 0, BP the row step (the
   pitch, negative upwards), EDX the error term, the direction flag set for a leftward
   walk; they leave DI and EDX after the last pixel's step and keep SI. */
    .globl line_walk
line_walk:
    mov   display_vars+DV_BYTES_PER_LINE, %cx
    dec   %cx
    test  %cx, display_vars+DV_BYTES_PER_LINE
    jnz   line_pieces
    SAVE_CALLER_REGS
    mov   %dl, L_COLOUR
    mov   %ax, %bx
    movl  line+LINE_ERROR, %eax
    movl  %eax, L_ERROR
    cmpb  $0, line+LINE_X_MAJOR
    jne   1f
    add   $4, %bx
1:  cmpb  $0, line+LINE_STEP_X
    jge   2f
    add   $2, %bx
2:  mov   (%bx), %ax
    mov   %ax, walk_body
    mov   display_vars+DV_BYTES_PER_LINE, %bp
    mov   line+LINE_Y, %ax
    mul   %bp                           /* DX:AX = y * pitch */
    add   line+LINE_X, %ax
    adc   $0, %dl
    mov   %ax, %di                      /* DI = the first pixel's offset, */
    mov   %dl, walk_bank                /* in this bank */
    mov   line+LINE_COUNT, %si    /* SI = the pixels left */
    cmp   display_vars+DV_CURRENT_BANK, %dl
    je    3f
    movzbl %dl, %edx
    mov   $display_vars, %eax
    calll *board_routines               /* routine 0, select_bank */
3:  mov   display_vars+DV_WINDOW_SEGMENT, %es
    cmpb  $0, line+LINE_STEP_Y
    jge   piece
    neg   %bp
/* A run of the body as far as the bank reaches, R rows from this one on: below it
   downwards, above it upwards. */
piece:
    cmpb  $0, line+LINE_STEP_X
    jge   1f
    std
1:  mov   %di, %ax
    cmpb  $0, line+LINE_STEP_Y
    jl    2f
    not   %ax
2:  xor   %dx, %dx
    divw  display_vars+DV_BYTES_PER_LINE
    inc   %ax                           /* R */
    mov   %si, %cx
    cmpb  $0, line+LINE_X_MAJOR
    jne   3f
    cmp   %ax, %cx                      /* y-major: a pixel a row */
    jbe   run
    mov   %ax, %cx
    jmp   run
3:  movzwl %cx, %ecx                    /* x-major: the rest moves the minor coordinate */
    dec   %cx                           /* at most min(minor, SI - 1) times */
    movl  STRAIGHT, %edx
    shrl  $1, %edx
    cmpl  %ecx, %edx
    jae   4f
    mov   %dx, %cx
4:  cmp   %ax, %cx
    mov   %si, %cx
    jb    run                           /* the rest lies in the bank */
    /* The run ends with the step that makes its R-th row step:
       1 + ((R - 1) 2 major - error + straight - 1) / straight pixels (or the rest, when
       its row steps are fewer than the bound). */
    movzwl %ax, %eax
    dec   %eax
    movl  STRAIGHT, %ecx
    subl  DIAGONAL, %ecx
    mull  %ecx
    subl  L_ERROR, %eax
    addl  STRAIGHT, %eax
    decl  %eax
    xor   %edx, %edx
    divl  STRAIGHT
    inc   %ax
    mov   %si, %cx
    cmp   %ax, %cx
    jbe   run
    mov   %ax, %cx
run:
    sub   %cx, %si
    mov   L_COLOUR, %al
    movl  L_ERROR, %edx
    xor   %bx, %bx
    call  *walk_body
    cld
    test  %si, %si
    jz    8f
    movl  %edx, L_ERROR
    mov   line+LINE_STEP_Y, %al   /* on in the next bank or the one before */
    add   %al, walk_bank
    SELECT_BANK_OF walk_bank
    jmp   piece
8:  RESTORE_CALLER_REGS_AND_RETURN

/* line_piece: AX = a loop body; the piece in line_job, in the bank selected, leaving
   the walk's state after it in line_job. */
    .globl line_piece
line_piece:
    SAVE_CALLER_REGS
    mov   L_SEGMENT, %es
    mov   L_OFFSET, %di
    mov   L_COUNT, %cx
    mov   L_PITCH, %bp
    movl  L_ERROR, %edx
    testb $1, L_LEFTWARD
    jz    1f
    std
1:  mov   %ax, walk_body
    mov   L_COLOUR, %al
    xor   %bx, %bx
    call  *walk_body
    cld
    mov   %di, L_OFFSET
    movl  %edx, L_ERROR
    RESTORE_CALLER_REGS_AND_RETURN

/* The error term is tested where it is changed: the sign of each addition chooses the
   next step, and `loop` keeps the flags.  A row step adds the pitch (BP) with `lea`,
   which keeps them too. */

/* AL becomes the new value of the pixel at ES:DI: the colour as it is, or, with
   `lookup`, the first table's entry for the byte there (BH is 0). */
.macro VALUE lookup
    .if \lookup
    mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    .endif
.endm

/* x-major: a string store moves along the row in the direction of x. */
.macro X_MAJOR lookup
    testl %edx, %edx
    js    3f
2:  VALUE \lookup
    stosb
    lea   (%bp,%di), %di
    addl  DIAGONAL, %edx
    loop  4f
    jmp   9f
4:  jns   2b
3:  VALUE \lookup
    stosb
    addl  STRAIGHT, %edx
    loop  4b
9:  ret
.endm
/* One y-major pixel: stored, then one row down (with `step` added to x on a diagonal
   step) and the error term changed. */
.macro Y_PIXEL lookup, step, increment
    VALUE \lookup
    mov   %al, %es:(%di)
    lea   \step(%bp,%di), %di
    addl  \increment, %edx
.endm

/* y-major: every pixel one row below the last, the diagonal steps also moving x by
   `step`; two pixels a turn (the first of an odd count as the second of a turn). */
.macro Y_MAJOR lookup, step
    shr   $1, %cx
    jnc   1f
    inc   %cx
    testl %edx, %edx
    js    6f
    jmp   5f
1:  testl %edx, %edx
4:  js    3f
2:  Y_PIXEL \lookup, \step, DIAGONAL
    js    6f
5:  Y_PIXEL \lookup, \step, DIAGONAL
    loop  4b
    jmp   9f
3:  Y_PIXEL \lookup, 0, STRAIGHT
    jns   5b
6:  Y_PIXEL \lookup, 0, STRAIGHT
    loop  4b
9:  ret
.endm

/* The same, a pixel a turn: smaller, for the lookups, which spend more on each pixel
   than the turns save. */
.macro Y_MAJOR_SINGLE lookup, step
    testl %edx, %edx
4:  js    3f
    Y_PIXEL \lookup, \step, DIAGONAL
    loop  4b
    jmp   9f
3:  Y_PIXEL \lookup, 0, STRAIGHT
    loop  4b
9:  ret
.endm

x_store:
    X_MAJOR 0
y_right_store:
    Y_MAJOR 0, 1
y_left_store:
    Y_MAJOR 0, -1
x_lookup:
    X_MAJOR 1
y_right_lookup:
    Y_MAJOR_SINGLE 1, 1
y_left_lookup:
    Y_MAJOR_SINGLE 1, -1

/* Patterned lines, in any direction: each pixel through the table that bit 0 of its
   pattern position (at SI, moving on) names, the offset steps from line_job. */
by_pattern:
    push  %si
    mov   L_PAT, %si
1:  mov   (%si), %bh
    and   $1, %bh
    inc   %si
    cmp   L_PEND, %si
    jne   2f
    mov   L_PATTERN, %si
2:  mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    mov   %al, %es:(%di)
    testl %edx, %edx
    js    3f
    add   L_DIAG_STEP, %di
    addl  DIAGONAL, %edx
    loop  1b
    jmp   9f
3:  add   L_STEP, %di
    addl  STRAIGHT, %edx
    loop  1b
9:  mov   %si, L_PAT
    pop   %si
    ret

    .section .rodata.line_bodies, "a"
    .balign 2
/* The bodies by kind, then by x-major or y-major and rightwards or leftwards. */
    .globl line_store_bodies, line_lookup_bodies, line_pattern_bodies
line_store_bodies:   .word x_store, x_store, y_right_store, y_left_store
line_lookup_bodies:  .word x_lookup, x_lookup, y_right_lookup, y_left_lookup
line_pattern_bodies: .word by_pattern, by_pattern, by_pattern, by_pattern

    .bss
    .balign 2
walk_body: .word 0                      /* the body of the line in progress */
walk_bank: .byte 0                      /* and the bank it draws in */

    .section .note.GNU-stack, "", @progbits

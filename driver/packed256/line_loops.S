/* Inner loops of the 256-colour lines.  Each draws one piece of a line, pixels that
   all lie in the bank selected, so no step is tested for a bank change; lines.cpp cuts
   the line into such pieces.  The lines are walked downwards (the caller reverses
   upward lines, keeping their pixels).  A pixel is either a direct store of the colour
   or a lookup of the byte read in a table of mix_tables (the result of the mix and
   comparison for each destination value: the read also keeps the masked bits of a
   partial plane mask), for a patterned line in the table of its pattern entry.  Each
   leaves the offset and the error term after its last step in line_job.  Called from
   compiled code without arguments, they work on line_job, keep EBX, ESI, EDI, EBP and
   ES, and return with a 32-bit near return. */
#include "backends/loop_macros.inc"
#include "packed256/jobs.h"
    .code16
    .text

#define L_ERROR line_job+LINE_JOB_ERROR
#define L_STRAIGHT line_job+LINE_JOB_STRAIGHT
#define L_DIAGONAL line_job+LINE_JOB_DIAGONAL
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

/* The error term is tested where it is changed: the sign of each addition chooses the
   next step, and `loop` keeps the flags.  A row step adds the pitch (BP) with `lea`,
   which keeps them too. */
.macro ENTER
    SAVE_CALLER_REGS
    mov   L_SEGMENT, %es
    mov   L_OFFSET, %di
    mov   L_COUNT, %cx
    mov   L_COLOUR, %al
    mov   L_PITCH, %bp
    movl  L_ERROR, %edx
    xor   %bx, %bx
.endm
.macro LEAVE
    cld
    mov   %di, L_OFFSET
    movl  %edx, L_ERROR
    RESTORE_CALLER_REGS_AND_RETURN
.endm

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
    ENTER
    testb $1, L_LEFTWARD
    jz    1f
    std
1:  testl %edx, %edx
    js    3f
2:  VALUE \lookup
    stosb
    lea   (%bp,%di), %di
    addl  L_DIAGONAL, %edx
    loop  4f
    jmp   9f
4:  jns   2b
3:  VALUE \lookup
    stosb
    addl  L_STRAIGHT, %edx
    loop  4b
9:  LEAVE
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
    ENTER
    shr   $1, %cx
    jnc   1f
    inc   %cx
    testl %edx, %edx
    js    6f
    jmp   5f
1:  testl %edx, %edx
4:  js    3f
2:  Y_PIXEL \lookup, \step, L_DIAGONAL
    js    6f
5:  Y_PIXEL \lookup, \step, L_DIAGONAL
    loop  4b
    jmp   9f
3:  Y_PIXEL \lookup, 0, L_STRAIGHT
    jns   5b
6:  Y_PIXEL \lookup, 0, L_STRAIGHT
    loop  4b
9:  LEAVE
.endm

/* The same, a pixel a turn: smaller, for the lookups, which spend more on each pixel
   than the turns save. */
.macro Y_MAJOR_SINGLE lookup, step
    ENTER
    testl %edx, %edx
4:  js    3f
    Y_PIXEL \lookup, \step, L_DIAGONAL
    loop  4b
    jmp   9f
3:  Y_PIXEL \lookup, 0, L_STRAIGHT
    loop  4b
9:  LEAVE
.endm

    .globl line_x_store, line_y_right_store, line_y_left_store
    .globl line_x_lookup, line_y_right_lookup, line_y_left_lookup
    .globl line_by_pattern
line_x_store:
    X_MAJOR 0
line_y_right_store:
    Y_MAJOR 0, 1
line_y_left_store:
    Y_MAJOR 0, -1
line_x_lookup:
    X_MAJOR 1
line_y_right_lookup:
    Y_MAJOR_SINGLE 1, 1
line_y_left_lookup:
    Y_MAJOR_SINGLE 1, -1

/* Patterned lines, in any direction: each pixel through the table that bit 0 of its
   pattern position (at SI, moving on) names, the steps added from line_job. */
line_by_pattern:
    ENTER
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
    addl  L_DIAGONAL, %edx
    loop  1b
    jmp   9f
3:  add   L_STEP, %di
    addl  L_STRAIGHT, %edx
    loop  1b
9:  mov   %si, L_PAT
    LEAVE

    .section .note.GNU-stack, "", @progbits

/* Inner loops of the 16-colour solid and mixed lines, under the masked-colour technique
   (write mode 3, read mode 1: `and` with a byte in the window loads the latches and
   writes the pixels of the byte under the function in GC 3).  The lines are walked
   downwards (the caller reverses upward lines, keeping their pixels), so a row step
   adds the pitch and a carry means the next bank.  Called from compiled code with
   EAX = the address of a LineJob (lines.cpp); they keep EBX, ESI, EDI, EBP and ES, and
   return with a 32-bit near return. */
#include "backends/loop_macros.inc"
#include "planar16/jobs.h"
    .code16
    .text

/* LineJob fields. */
#define JOB_ERROR LINE_JOB_ERROR
#define JOB_STRAIGHT LINE_JOB_STRAIGHT
#define JOB_DIAGONAL LINE_JOB_DIAGONAL
#define JOB_OFFSET LINE_JOB_OFFSET
#define JOB_COUNT LINE_JOB_COUNT
#define JOB_PITCH LINE_JOB_PITCH
#define JOB_SEGMENT LINE_JOB_SEGMENT
#define JOB_BANK LINE_JOB_BANK
#define JOB_BIT LINE_JOB_BIT

/* Each entry point names its loop in DX and goes through the shared entry, which saves
   the registers, loads the walk from the job and goes on to the loop through a near
   return; every loop ends at line_leave. */
.macro ENTER loop
    mov   $\loop, %dx
    jmp   line_enter
.endm

line_enter:
    SAVE_CALLER_REGS
    push  %dx
    mov   %ax, %bx
    mov   JOB_SEGMENT(%bx), %es
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_COUNT(%bx), %cx
    mov   JOB_BIT(%bx), %ah
    xor   %al, %al
    movl  JOB_ERROR(%bx), %edx
    movl  JOB_STRAIGHT(%bx), %esi
    movl  JOB_DIAGONAL(%bx), %ebp
    ret

line_leave:
    RESTORE_CALLER_REGS_AND_RETURN

/* The next bank, selected through board routine 0; keeps every register. */
next_bank:
    incb  JOB_BANK(%bx)
    SELECT_BANK_OF JOB_BANK(%bx)
    ret

/* x-major: the pixels that share a byte and a row are gathered in AL and go out with
   one write when the walk leaves the byte or the row.  `rotate` moves the pixel bit
   one pixel along x (ror: right, rol: left), `step` the offset one byte. */
.macro X_MAJOR rotate, step
1:  or    %ah, %al
    dec   %cx
    jz    8f
    testl %edx, %edx
    js    3f
    and   %al, %es:(%di)                /* down a row: the row's pixels go out */
    xor   %al, %al
    addl  %ebp, %edx
    add   JOB_PITCH(%bx), %di
    jnc   2f
    call  next_bank
2:  \rotate $1, %ah
    jnc   1b
    \step %di
    jmp   1b
3:  addl  %esi, %edx
    \rotate $1, %ah
    jnc   1b
    and   %al, %es:(%di)                /* the byte's pixels go out */
    xor   %al, %al
    \step %di
    jmp   1b
8:  and   %al, %es:(%di)
    jmp   line_leave
.endm

/* y-major: every pixel is on a row of its own and goes out alone. */
.macro Y_MAJOR rotate, step
1:  and   %ah, %es:(%di)
    dec   %cx
    jz    8f
    add   JOB_PITCH(%bx), %di
    jnc   2f
    call  next_bank
2:  testl %edx, %edx
    js    3f
    addl  %ebp, %edx
    \rotate $1, %ah
    jnc   1b
    \step %di
    jmp   1b
3:  addl  %esi, %edx
    jmp   1b
8:  jmp   line_leave
.endm

    .globl line_x_right, line_x_left, line_y_right, line_y_left
line_x_right:
    ENTER x_right
line_x_left:
    ENTER x_left
line_y_right:
    ENTER y_right
line_y_left:
    ENTER y_left

x_right:
    X_MAJOR ror, inc
x_left:
    X_MAJOR rol, dec
y_right:
    Y_MAJOR ror, inc
y_left:
    Y_MAJOR rol, dec

    .section .note.GNU-stack, "", @progbits

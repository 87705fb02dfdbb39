/* The 16-colour solid and mixed lines, under the masked-colour technique (write mode
   3, read mode 1: `and` with a byte in the window loads the latches and writes the
   pixels of the byte under the function in GC 3).  line_solid draws `line` (the
   shared line geometry's steps, walked downwards: the caller reverses upward lines,
   keeping their pixels), so a row step adds the pitch and a carry means the next bank.
   Called from compiled code without arguments; keeps EBX, ESI, EDI, EBP and ES, and
   returns with a 32-bit near return.

   The set-up is short, since most lines of a drawing are short: the first pixel's
   address by one multiplication, the bank only when it differs from the recorded one,
   and the walk in registers: BX the window offset (in FS), AH the pixel's bit, CX the
   steps left, EDX the error term; the increments and the pitch stay in memory.  Each
   step is chosen by the sign of the error term as the addition before it left it
   (`loop` and the rotations keep it), so a step costs no test. */
#include "backends/line_geometry.h"
#include "backends/loop_macros.inc"
#include "install/display_vars.h"
    .code16
    .text

#define PITCH display_vars+DV_BYTES_PER_LINE
#define STRAIGHT line+LINE_STRAIGHT
#define DIAGONAL line+LINE_DIAGONAL

    .globl line_solid
line_solid:
    pushl %ebx
    mov   display_vars+DV_WINDOW_SEGMENT, %fs
    mov   line+LINE_Y, %ax
    mulw  PITCH                         /* DX:AX = y * pitch */
    mov   line+LINE_X, %bx
    mov   %bx, %cx
    shr   $3, %bx
    add   %ax, %bx
    adc   $0, %dl                       /* DL = the first pixel's bank */
    mov   %dl, line_bank
    cmp   display_vars+DV_CURRENT_BANK, %dl
    je    1f
    movzbl %dl, %edx
    mov   $display_vars, %eax
    calll *board_routines               /* routine 0, select_bank */
1:  and   $7, %cl
    mov   $0x80, %ah
    shr   %cl, %ah
    mov   $0, %al
    movl  line+LINE_ERROR, %edx
    mov   line+LINE_COUNT, %cx
    cmpb  $0, line+LINE_X_MAJOR
    je    2f
    cmpb  $0, line+LINE_STEP_X
    jl    x_left
    jmp   x_right
2:  cmpb  $0, line+LINE_STEP_X
    jl    y_left
    jmp   y_right

/* The next bank, selected through board routine 0; keeps every register. */
next_bank:
    pushl %eax
    pushl %edx
    incb  line_bank
    movzbl line_bank, %edx
    mov   $display_vars, %eax
    calll *board_routines
    popl  %edx
    popl  %eax
    ret

/* x-major: the pixels that share a byte and a row are gathered in AL and go out with
   one write when the walk leaves the byte (`rotate` carries the bit out of it) or the
   row.  `rotate` moves the pixel bit one pixel along x (ror: right, rol: left), `carry`
   (adc, sbb) and `step` (inc, dec) the offset one byte. */
.macro X_MAJOR rotate, carry, step
    dec   %cx
    jz    9f
    testl %edx, %edx
1:  js    3f
    or    %ah, %al                      /* down a row: the row's pixels go out */
    and   %al, %fs:(%bx)
    add   PITCH, %bx
    jnc   2f
    call  next_bank
2:  \rotate $1, %ah
    \carry $0, %bx
    mov   $0, %al
    addl  DIAGONAL, %edx
    loop  1b
    jmp   9f
3:  or    %ah, %al
    \rotate $1, %ah
    jc    4f
    addl  STRAIGHT, %edx
    loop  1b
    jmp   9f
4:  and   %al, %fs:(%bx)                /* the byte's pixels go out */
    \step %bx
    mov   $0, %al
    addl  STRAIGHT, %edx
    loop  1b
9:  or    %ah, %al
    and   %al, %fs:(%bx)
    popl  %ebx
    retl
.endm

/* y-major: every pixel is on a row of its own and goes out alone. */
.macro Y_MAJOR rotate, carry
    and   %ah, %fs:(%bx)
    dec   %cx
    jz    9f
    testl %edx, %edx
1:  js    3f
    add   PITCH, %bx                    /* a diagonal step */
    jnc   2f
    call  next_bank
2:  \rotate $1, %ah
    \carry $0, %bx
    and   %ah, %fs:(%bx)
    addl  DIAGONAL, %edx
    loop  1b
    jmp   9f
3:  add   PITCH, %bx                    /* a straight step */
    jnc   4f
    call  next_bank
4:  and   %ah, %fs:(%bx)
    addl  STRAIGHT, %edx
    loop  1b
9:  popl  %ebx
    retl
.endm

x_right:
    X_MAJOR ror, adc, inc
x_left:
    X_MAJOR rol, sbb, dec
y_right:
    Y_MAJOR ror, adc
y_left:
    Y_MAJOR rol, sbb

    .bss
line_bank: .byte 0                      /* the bank selected now */

    .section .note.GNU-stack, "", @progbits

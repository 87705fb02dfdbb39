/* set_line for the lines that lie on the screen: both end points inside it, so every
   pixel is, and the steps need no cut.  This is the path of nearly every short vector,
   and it runs once per segment, so it is kept in registers from the end points to the
   stores into `line`.  A line with an end point off the screen goes on to set_line_cut
   (line_geometry.cpp) with the arguments as they came.

   bool set_line(const LineSegment& segment (EAX), bool downward (DL)): compiled code's
   convention (regparm, 32-bit near return); EBX, ESI, EDI and EBP are kept.

   The steps are those of the line as drawn from (x0, y0): error 2 minor - major, a
   straight step adding 2 minor, a diagonal one 2 minor - 2 major.  Walked downwards from
   (x1, y1) instead (downward, y1 < y0), both steps are negated and the error term is one
   less, which rounds ties towards the walk's end and so keeps the pixels; without the
   end pixel the walk then starts one Bresenham step further on. */
#include "backends/line_geometry.h"
#include "interface/modes.h"
    .code16
    .text

    .globl set_line
set_line:
    pushal                              /* POPAL gives back the arguments for the cut */
    mov   %ax, %bx                      /* the segment */
    mov   mode_record, %si
    mov   MODE_RECORD_WIDTH(%si), %cx
    mov   MODE_RECORD_HEIGHT(%si), %si
    movswl LINE_SEGMENT_X0(%bx), %eax   /* x0 */
    cmp   %cx, %ax                      /* unsigned: also below 0 */
    jae   .Lcut
    cmp   %cx, LINE_SEGMENT_X1(%bx)
    jae   .Lcut
    movswl LINE_SEGMENT_Y0(%bx), %edi   /* y0 */
    cmp   %si, %di
    jae   .Lcut
    cmp   %si, LINE_SEGMENT_Y1(%bx)
    jae   .Lcut
    movzbl %dl, %ebp                    /* downward */
    movswl LINE_SEGMENT_X1(%bx), %ecx
    mov   $1, %dl                       /* step_x */
    subl  %eax, %ecx                    /* dx */
    jns   1f
    negl  %ecx
    neg   %dl
1:  movswl LINE_SEGMENT_Y1(%bx), %esi
    mov   $1, %dh                       /* step_y */
    subl  %edi, %esi                    /* dy */
    jns   2f
    negl  %esi
    neg   %dh
    test  %bp, %bp
    jz    2f
    mov   LINE_SEGMENT_X1(%bx), %ax     /* walked downwards from (x1, y1) */
    mov   LINE_SEGMENT_Y1(%bx), %di
    neg   %dl
    neg   %dh
    jmp   3f
2:  xorl  %ebp, %ebp                    /* walked from (x0, y0) */
3:  mov   LINE_SEGMENT_LAST(%bx), %bl
    and   $1, %bl                       /* the end pixel drawn */
    cmpl  %esi, %ecx
    setae %bh                           /* x-major: |dx| >= |dy| */
    jae   4f
    xchgl %ecx, %esi
4:  mov   %bh, line + LINE_X_MAJOR      /* ECX = major, ESI = minor from here */
    mov   %dx, line + LINE_STEP_X       /* and step_y after it */
    movzbl %bl, %edx
    addl  %ecx, %edx                    /* total = major + the end pixel (no carry) */
    mov   %edx, line + LINE_TOTAL
    jz    .Lleave                       /* no pixel: false */
    mov   %dx, line + LINE_COUNT
    addl  %esi, %esi
    mov   %esi, line + LINE_STRAIGHT    /* 2 minor */
    movl  %esi, %edx
    subl  %ecx, %edx                    /* error: 2 minor - major */
    addl  %ecx, %ecx
    negl  %ecx
    addl  %esi, %ecx
    mov   %ecx, line + LINE_DIAGONAL    /* 2 minor - 2 major */
    test  %bp, %bp
    jnz   5f
    movw  $0, line + LINE_SKIPPED
.Ldone:
    mov   %ax, line + LINE_X
    mov   %di, line + LINE_Y
    mov   %edx, line + LINE_ERROR
    stc                                 /* true */
.Lleave:
    popal
    setc  %al
    retl

    /* Walked from the end point: the error term one less, so that ties round towards
       the walk's end; without the end pixel the walk starts one step further on. */
5:  decl  %edx
    movzbw %bl, %bp
    xor   $1, %bp                       /* one pixel skipped unless the end pixel is drawn */
    mov   %bp, line + LINE_SKIPPED
    jz    .Ldone
    /* The first step, along y downwards (step_y is 1) and along x by step_x. */
    testl %edx, %edx
    js    6f
    addl  %ecx, %edx                    /* diagonal */
    inc   %di
    jmp   7f
6:  addl  %esi, %edx                    /* straight: along the major axis */
    test  %bh, %bh
    jz    8f
7:  movsbw line + LINE_STEP_X, %cx
    add   %cx, %ax
    jmp   .Ldone
8:  inc   %di
    jmp   .Ldone

.Lcut:
    popal                               /* the segment in EAX, `downward` in DL */
    jmp   set_line_cut

    .section .note.GNU-stack, "", @progbits

/* The box of a 256-colour fill.  Called from compiled code (a 32-bit near call, its
   stack argument taken off); keeps EBX, ESI, EDI and EBP. */
#include "install/display_vars.h"
#include "packed256/jobs.h"
    .code16
    .text

#define BOX_ROWS_SIDE FILL_BOX_Y1   /* the second side of fill_box */

/* The box of a fill (fill_box, fill.cpp) from its corners (x1, y1) and (x2, y2) in
   either order, kept on the screen: EAX x1, EDX y1, ECX x2, then y2 as a dword on the
   stack.  Returns AL 1, or 0 when nothing is left. */
    .globl set_fill_box
set_fill_box:
    pushl %esi
    pushl %edi
    pushl %edx                      /* y1 */
    push  %ax                       /* x1 */
    mov   display_vars+DV_OFFSCREEN_LOW, %ax
    mov   display_vars+DV_OFFSCREEN_HIGH, %dx
    mov   display_vars+DV_BYTES_PER_LINE, %si
    div   %si
    xchg  %ax, %si                  /* SI the screen's rows */
    mov   %ax, %dx                  /* the columns of a row */
    pop   %ax
    mov   $fill_box, %di
    call  box_side
    popl  %eax                      /* y1 */
    jle   1f
    mov   12(%esp), %cx             /* y2 */
    mov   %si, %dx
    add   $BOX_ROWS_SIDE, %di
    call  box_side
1:  setg  %al
    popl  %edi
    popl  %esi
    retl  $4

/* One side of the box: AX and CX in order, kept within 0 to DX - 1; the first put at
   (DI), the count at 4(DI).  The flags are those of the count: LE when none is left. */
box_side:
    cmp   %cx, %ax
    jle   1f
    xchg  %ax, %cx
1:  test  %ax, %ax
    jns   2f
    xor   %ax, %ax
2:  cmp   %dx, %cx
    jl    3f
    mov   %dx, %cx
    dec   %cx
3:  mov   %ax, (%di)
    sub   %ax, %cx
    inc   %cx
    mov   %cx, FILL_BOX_COUNT(%di)
    ret

    .section .note.GNU-stack, "", @progbits

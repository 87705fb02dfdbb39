/* The entries of the 256-colour pattern fills, and the box of a fill.  Called from
   compiled code (32-bit near calls, their stack arguments taken off); they keep EBX,
   ESI, EDI and EBP. */
#include "install/display_vars.h"
    .code16
    .text

#define BOX_ROWS_SIDE 2       /* fill_box: x1, y1, then the width and the rows */
#define ARGS_END      64      /* fill_args: 16 dwords, then the colour-pattern flag */

/* The three pattern fills: each keeps its arguments (EAX, EDX, ECX, then its stack
   dwords) in fill_args as the box's corners and the pattern's other arguments (a span's
   row as both y1 and y2), then the body works from there. */
    .globl bk_fill_pattern_rect
bk_fill_pattern_rect:
    mov   %eax, fill_args+0
    mov   %edx, fill_args+4
    mov   %ecx, fill_args+8
    mov   $fill_args+12, %dx
    mov   $0, %al
    jmp   pattern_entry

    .globl bk_fill_pattern_span
bk_fill_pattern_span:
    mov   %eax, fill_args+0
    mov   $0, %al
    jmp   1f
    .globl bk_fill_colour_pattern_span
bk_fill_colour_pattern_span:
    mov   %eax, fill_args+0
    mov   $1, %al
1:  mov   %edx, fill_args+8
    mov   %ecx, fill_args+4
    mov   %ecx, fill_args+12
    mov   $fill_args+16, %dx

/* DX where the stack arguments go (they end at ARGS_END), AL the colour-pattern flag. */
pattern_entry:
    pushl %esi
    pushl %edi
    mov   %al, fill_args+ARGS_END
    mov   %dx, %di
    lea   12(%esp), %si
    movzwl %dx, %ecx
    negl  %ecx
    addl  $fill_args+ARGS_END, %ecx
    pushl %ecx                      /* the bytes of stack arguments */
    shr   $2, %cx
    rep movsl
    calll fill_pattern_body
    popl  %ecx
    popl  %edi
    popl  %esi
    popl  %edx                      /* the return address */
    addl  %ecx, %esp
    pushl %edx
    retl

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
    mov   %cx, 4(%di)
    ret

    .section .note.GNU-stack, "", @progbits

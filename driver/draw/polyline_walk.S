/* HLINE and HCLINE of one-pixel solid lines, plain or mixed, outside an area: the calls
   that vector programs make most, each segment often a few pixels long.  The walk keeps
   the block's next point in SI and the points still to come in BX, moves the segment's
   end points on with one double-word copy and one double-word read (x and y lie side by
   side in the block and in the LineSegment), and hands the segment to bk_line.  Every
   other case (a patterned or wide line, an area being recorded, the relative forms)
   takes polyline_walk in polylines.cpp, which gives the same result by the general walk.

   Handlers are called by the gateway as compiled code is: a 32-bit near return, EBX,
   ESI, EDI and EBP kept. */
#include "backends/line_geometry.h"
#include "draw/polyline_walk.h"
    .code16
    .text

/* The next point from the block at SI, and the segment to it drawn (EAX, ECX, EDX and
   FS changed). */
.macro NEXT_SEGMENT
    mov   walk_segment + LINE_SEGMENT_X1, %eax
    mov   %eax, walk_segment + LINE_SEGMENT_X0
    mov   param_block + 2, %fs          /* the line operation may use FS */
    lodsl %fs:(%si), %eax
    mov   %eax, walk_segment + LINE_SEGMENT_X1
    movl  $walk_segment, %eax
    calll bk_line
.endm

/* void HLINE(), void HCLINE() (their C++ names: the handler table takes them as it
   takes the others). */
    .globl _Z5HLINEv, _Z6HCLINEv
_Z5HLINEv:
    mov   task_state + 2, %dx
    xor   %al, %al                      /* the general walk's kind: 0 */
    testb $FLAG_AREA_OPEN | FLAG_LINE_PATTERNED, draw_flags
    jnz   .Lgeneral
    test  %dx, %dx
    jz    .Lgeneral                     /* no task state: the general walk returns */
    mov   %dx, %gs
    cmpw  $3, %gs:TS_LINE_WIDTH         /* HLINE draws wide lines too */
    je    .Lgeneral
    pushl %esi
    pushl %ebx
    lfs   param_block, %si
    lodsw %fs:(%si), %ax                /* the block's length */
    sub   $4, %ax                       /* the first point from the block */
    jb    .Ldone                        /* none: nothing drawn, nothing moves */
    shr   $2, %ax                       /* points after it (a partial one unread) */
    mov   %ax, %bx
    lodsl %fs:(%si), %eax
    jmp   1f

_Z6HCLINEv:
    mov   task_state + 2, %dx
    mov   $1, %al                       /* the general walk's kind: continued */
    testb $FLAG_AREA_OPEN | FLAG_LINE_PATTERNED, draw_flags
    jnz   .Lgeneral
    test  %dx, %dx
    jz    .Lgeneral
    mov   %dx, %gs
    pushl %esi
    pushl %ebx
    lfs   param_block, %si
    lodsw %fs:(%si), %ax
    shr   $2, %ax
    jz    .Ldone                        /* no point: nothing drawn, nothing moves */
    mov   %ax, %bx
    mov   %gs:TS_CUR_X, %eax            /* from the current position */

1:  mov   %eax, walk_segment + LINE_SEGMENT_X1
    /* The attributes of the call, and the segment's colour, end-point rule and paint
       (none for overpaint without comparison). */
    mov   %gs:TS_FG_COLOUR, %eax
    mov   %eax, attributes
    mov   %ax, walk_segment + LINE_SEGMENT_COLOUR
    mov   %gs:TS_PAINT, %eax
    mov   %eax, attributes + ATTRIBUTES_PAINT
    mov   last_pixel, %ax
    mov   %ax, walk_segment + LINE_SEGMENT_LAST
    xorl  %eax, %eax
    testb $FLAG_FG_MIX_NOT_OVERPAINT | FLAG_COMPARISON, draw_flags
    jz    2f
    mov   $attributes + ATTRIBUTES_PAINT, %ax
2:  mov   %eax, walk_segment + LINE_SEGMENT_PAINT
    cmp   $1, %bx
    jb    .Lmoved                       /* no segment */
    je    4f                            /* one: no batch needed */
    calll bk_batch_begin
3:  NEXT_SEGMENT
    dec   %bx
    jnz   3b
    calll bk_batch_end
    jmp   .Lmoved
4:  NEXT_SEGMENT
.Lmoved:
    mov   task_state + 2, %fs           /* the current position: the point reached */
    mov   walk_segment + LINE_SEGMENT_X1, %eax
    mov   %eax, %fs:TS_CUR_X
.Ldone:
    popl  %ebx
    popl  %esi
    retl

.Lgeneral:
    movzbl %al, %eax
    jmp   polyline_walk

    .section .note.GNU-stack, "", @progbits

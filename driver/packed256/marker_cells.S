/* A single-colour marker cell that lies in the bank selected, every pixel through the
   half of mix_tables its shape bit names (the background's results, then the
   foreground's: frame.h).  The shape is read a byte at a time, and no byte after the
   one holding a row's last bit.  Called from compiled code without arguments, it works
   on marker_job, keeps EBX, ESI, EDI, EBP and ES, and returns with a 32-bit near
   return. */
#include "common/loop_macros.inc"
    .code16
    .text

#define M_OFFSET  marker_job+0    /* the cell's first pixel's window offset */
#define M_ROWS    marker_job+2
#define M_COLUMNS marker_job+4
#define M_PITCH   marker_job+6
#define M_SEGMENT marker_job+8
#define M_SHAPE   marker_job+10   /* far pointer to the shape: offset, segment */
#define M_BIT     marker_job+14   /* the shape bit of the row's first pixel */
#define M_WIDTH   marker_job+16   /* shape bits from one row to the next */

    .globl marker_cell
marker_cell:
    SAVE_CALLER_REGS
    mov   M_SEGMENT, %es
    mov   M_SHAPE+2, %fs
    mov   M_OFFSET, %bp
1:  mov   %bp, %di
    mov   M_BIT, %ax
    mov   %ax, %si
    shr   $3, %si
    add   M_SHAPE, %si
    mov   %fs:(%si), %dl
    mov   %al, %cl
    and   $7, %cl
    shl   %cl, %dl                      /* the row's first bit in bit 7 */
    mov   $8, %dh
    sub   %cl, %dh                      /* bits of the byte left */
    mov   M_COLUMNS, %cx
    xor   %bx, %bx
2:  mov   %es:(%di), %bl
    shl   $1, %dl
    setc  %bh
    mov   mix_tables(%bx), %al
    stosb
    dec   %cx
    jz    3f
    dec   %dh
    jnz   2b
    inc   %si
    mov   %fs:(%si), %dl
    mov   $8, %dh
    jmp   2b
3:  add   M_PITCH, %bp
    mov   M_WIDTH, %ax
    add   %ax, M_BIT
    decw  M_ROWS
    jnz   1b
    RESTORE_CALLER_REGS_AND_RETURN

    .section .note.GNU-stack, "", @progbits

/* The span loops of the 256-colour area fill: the rows between two edges (SpanJob,
   fill.cpp), each row's span from the smaller to the larger x of the two, then both
   edges stepped.  A span that passes the end of its bank goes in two parts, the next
   bank selected between them.  Called from compiled code with EAX = the row's store
   (an internal routine: DI the window offset of the part's first pixel, CX its pixels
   at least 1, ES the window) and EDX = the SpanRows, which the job takes and gives back
   stepped; they keep EBX, ESI, EDI, EBP and ES and return with a 32-bit near return.

   Through the rows SI, BP and the high halves of ECX and EAX hold the edges
   (SPAN_EDGES_ENTER). */
#include "backends/span_edge.h"
#include "install/display_vars.h"
#include "packed256/jobs.h"
#include "backends/loop_macros.inc"   /* after the layouts its span macros use */
    .code16
    .text

#define ROWS     span_job+SPAN_JOB_ROWS
#define ROW      span_job+SPAN_JOB_ROW
#define PITCH    span_job+SPAN_JOB_PITCH
#define SEGMENT  span_job+SPAN_JOB_SEGMENT
#define COLOUR   span_job+SPAN_JOB_COLOUR
#define PSRC     span_job+SPAN_JOB_PSRC
#define PFIRST   span_job+SPAN_JOB_PFIRST
#define PEND     span_job+SPAN_JOB_PEND
#define STORE    span_job+SPAN_JOB_STORE
#define REST     span_job+SPAN_JOB_REST
#define BANK     span_job+SPAN_JOB_BANK

    .globl span_rows
span_rows:
    SAVE_CALLER_REGS
    mov   %ax, STORE
    mov   %dx, %si
    push  %si
    mov   $span_job, %di
    mov   $SPAN_ROWS_SIZE / 2, %cx
    rep movsw
    mov   SEGMENT, %es
    SPAN_EDGES_ENTER span_job
1:  mov   %si, %bx                      /* the row's span: BX its first x, CX its pixels */
    mov   %bp, %dx
    cmp   %dx, %bx
    jle   2f
    xchg  %bx, %dx
2:  mov   %dx, %cx
    sub   %bx, %cx
    inc   %cx
    movzwl %bx, %edi
    add   ROW, %edi
    mov   %edi, %edx
    shr   $16, %edx
    cmp   display_vars+DV_CURRENT_BANK, %dl
    jne   5f
3:  mov   %di, %bx
    add   %cx, %bx
    jnc   4f
    jnz   6f                            /* past the bank's end */
4:  call  *STORE
    SPAN_EDGES_STEP span_job
    mov   PITCH, %ebx
    add   %ebx, ROW
    mov   PSRC, %bx                     /* the next pattern row */
    add   $24, %bx
    cmp   PEND, %bx
    jb    7f
    mov   PFIRST, %bx
7:  mov   %bx, PSRC
    decw  ROWS
    jnz   1b
    SPAN_EDGES_LEAVE span_job
    pop   %di                           /* the edges back into the caller's SpanRows */
    push  %ds
    pop   %es
    mov   $span_job, %si
    mov   $SPAN_JOB_ROWS / 2, %cx
    rep movsw
    RESTORE_CALLER_REGS_AND_RETURN
5:  mov   %dl, BANK                     /* the bank of the span's first pixel */
    SELECT_BANK_OF BANK
    jmp   3b
6:  mov   %dl, BANK
    mov   %bx, REST                     /* two parts: to the bank's end, then on */
    sub   %bx, %cx
    call  *STORE
    incb  BANK
    SELECT_BANK_OF BANK
    mov   REST, %cx
    xor   %di, %di
    jmp   4b

/* The colour stored: an odd first pixel, aligned words, an odd last one. */
    .globl span_store
span_store:
    mov   COLOUR, %ax
    test  $1, %di
    jz    1f
    stosb
    dec   %cx
1:  shr   $1, %cx
    rep stosw
    jnc   2f
    stosb
2:  ret

/* A pattern a byte wide, its row at PSRC: the colours of three periods of 8 pixels
   from a pixel at x mod 8 = 0.  Short parts byte by byte; others up to a multiple of 8,
   then double words, then the last pixels. */
    .globl span_pattern
span_pattern:
    push  %si
    push  %bp
    mov   %di, %bx
    and   $7, %bx
    mov   PSRC, %si
    add   %bx, %si
    cmp   $16, %cx
    jb    2f
    mov   %cx, %bp
    neg   %bx
    and   $7, %bx
    sub   %bx, %bp
    mov   %bx, %cx
    rep movsb
    mov   PSRC, %si
    mov   (%si), %ebx
    mov   4(%si), %edx
    mov   %bp, %cx
    shr   $3, %cx
1:  mov   %ebx, %es:(%di)
    mov   %edx, %es:4(%di)
    add   $8, %di
    loop  1b
    mov   %bp, %cx
    and   $7, %cx
2:  rep movsb
    pop   %bp
    pop   %si
    ret

    .section .note.GNU-stack, "", @progbits

/* The span loops of the 16-colour area fill: the rows between two edges (SpanJob,
   fill.cpp), each row's span from the smaller to the larger x of the two, then both
   edges stepped.  The masked-colour set-up is in force (write mode 3: each written
   byte selects the pixels that take Set/Reset, the others take the latches); the bank
   of the first row is selected.  A row's partial bytes take one read-modify-write
   each, its whole bytes go by string instructions.  Called from compiled code with
   EAX = the loop and EDX = the SpanRows, which the job takes and gives back stepped;
   they keep EBX, ESI, EDI, EBP and ES and return with a 32-bit near return.

   Through the rows SI, BP and the high halves of ECX and EAX hold the edges
   (SPAN_EDGES_ENTER, backends/loop_macros.inc). */
#include "install/display_vars.h"
#include "planar16/jobs.h"
#include "backends/span_edge.h"
#include "backends/loop_macros.inc"   /* after the layouts its span macros use */
    .code16
    .text

#define ROWS     span_job+SPAN_JOB_ROWS
#define ROW      span_job+SPAN_JOB_ROW
#define PITCH    span_job+SPAN_JOB_PITCH
#define SEGMENT  span_job+SPAN_JOB_SEGMENT
#define BANK     span_job+SPAN_JOB_BANK
#define PROW     span_job+SPAN_JOB_PROW
#define NEXT_WORD  span_job+SPAN_JOB_NEXT_WORD
#define OTHER_WORD span_job+SPAN_JOB_OTHER_WORD
#define LEFT     span_job+SPAN_JOB_LEFT
#define RIGHT    span_job+SPAN_JOB_RIGHT
#define BITS     span_job+SPAN_JOB_BITS
#define LOOP     span_job+SPAN_JOB_LOOP

    .globl span_rows
span_rows:
    SAVE_CALLER_REGS
    mov   %ax, LOOP
    mov   %dx, %si
    push  %si
    mov   $span_job, %di
    mov   $SPAN_ROWS_SIZE / 2, %cx
    rep movsw
    mov   SEGMENT, %es
    SPAN_EDGES_ENTER span_job
    jmp   *LOOP

/* The span of the row: DI its first byte in the window, CX its bytes less one, AL the
   first byte's mask, DL the last byte's (EDX's high half cleared). */
.macro SPAN
    mov   %si, %bx
    mov   %bp, %dx
    cmp   %dx, %bx
    jle   81f
    xchg  %bx, %dx
81: mov   %bx, %di
    shr   $3, %di
    mov   %dx, %cx
    shr   $3, %cx
    sub   %di, %cx
    add   ROW, %di
    and   $7, %bx
    mov   left_masks(%bx), %al
    and   $7, %edx
    mov   right_masks(%edx), %dl
.endm

/* Both edges one row down, the next row's offset (and bank), and the next row. */
.macro NEXT_ROW loop
    SPAN_EDGES_STEP span_job
    mov   PITCH, %bx
    add   %bx, ROW
    jnc   93f
    call  next_bank
93: decw  ROWS
    jnz   \loop
    jmp   span_rows_leave
.endm

/* Solid (replace): whole bytes stored without reading, FFh. */
    .globl span_solid
span_solid:
    SPAN
    jcxz  3f
    and   %al, %es:(%di)
    inc   %di
    dec   %cx
    jz    2f
    mov   $0xFFFF, %ax
    test  $1, %di
    jz    1f
    stosb
    dec   %cx
1:  shr   $1, %cx
    rep stosw
    jnc   2f
    stosb
2:  and   %dl, %es:(%di)
4:  NEXT_ROW span_solid
3:  and   %dl, %al
    and   %al, %es:(%di)
    jmp   4b

/* Under a function in GC 3: each whole byte moved onto itself, the read loading the
   latches with the screen byte the write combines with. */
    .globl span_function
span_function:
    SPAN
    jcxz  3f
    and   %al, %es:(%di)
    inc   %di
    dec   %cx
    jz    2f
    push  %si
    mov   %di, %si
    rep movsb %es:(%si), %es:(%di)
    pop   %si
2:  and   %dl, %es:(%di)
4:  NEXT_ROW span_function
3:  and   %dl, %al
    and   %al, %es:(%di)
    jmp   4b

/* A pattern a byte wide.  The rows alternate between the two colours in Set/Reset: X,
   the one it holds when the row starts, is the foreground on the rows of an even
   entry of span_pattern_rows, the background on the others, Y the other colour.  The
   entry holds the X pixels of the row's screen bytes; the entries follow the pattern
   rows from row 0, 256 of them, so that the entry after 255 is 0.  The partial bytes
   take their X pixels, the first whole byte all of them, and reading it back loads
   the latches with X; with Y in Set/Reset each whole byte is then one store of the Y
   pixels, and the partial bytes take theirs. */
5:  and   %dl, %al                      /* a single byte of a pattern row (below): AL its mask */
    mov   %al, RIGHT
    and   %ah, %al
    and   %al, %es:(%di)
    not   %ah
    mov   %ah, BITS
    mov   $0x3CE, %dx
    mov   NEXT_WORD, %ax
    out   %ax, %dx
    xchg  OTHER_WORD, %ax
    mov   %ax, NEXT_WORD
    mov   BITS, %al
    and   RIGHT, %al
    and   %al, %es:(%di)
    jmp   4f
    .globl span_pattern
span_pattern:
    SPAN
    mov   %dl, RIGHT
    movzbw PROW, %bx
    incb  PROW
    mov   span_pattern_rows(%bx), %ah   /* AH: the X pixels */
    mov   %di, %bx                      /* BX: the first byte */
    jcxz  5b
    add   %cx, %di                      /* DI: the last byte */
    mov   %al, LEFT
    and   %ah, %al
    and   %al, %es:(%bx)
    mov   RIGHT, %al
    and   %ah, %al
    and   %al, %es:(%di)
    lea   1(%bx), %di
    dec   %cx                           /* CX: the whole bytes */
    jz    6f
    movb  $0xFF, %es:(%di)
    mov   %es:(%di), %al
    not   %ah                           /* AH: the Y pixels */
    mov   %ah, BITS
    mov   $0x3CE, %dx
    mov   NEXT_WORD, %ax                /* Set/Reset: Y */
    out   %ax, %dx
    xchg  OTHER_WORD, %ax
    mov   %ax, NEXT_WORD
    mov   BITS, %ah
    mov   %ah, %al
    test  $1, %di
    jz    2f
    stosb
    dec   %cx
2:  shr   $1, %cx
    rep stosw
    jnc   3f
    stosb
3:  and   RIGHT, %al                    /* DI at the last byte */
    and   %al, %es:(%di)
    and   LEFT, %ah
    and   %ah, %es:(%bx)
4:  NEXT_ROW span_pattern
6:  not   %ah                           /* two bytes, no whole one between */
    mov   %ah, BITS
    mov   $0x3CE, %dx
    mov   NEXT_WORD, %ax
    out   %ax, %dx
    xchg  OTHER_WORD, %ax
    mov   %ax, NEXT_WORD
    mov   BITS, %ah
    mov   %ah, %al
    jmp   3b

/* The next bank, at the row offset's carry. */
next_bank:
    incb  BANK
    SELECT_BANK_OF BANK
    ret

span_rows_leave:
    SPAN_EDGES_LEAVE span_job
    pop   %di                           /* the edges back into the caller's SpanRows */
    push  %ds
    pop   %es
    mov   $span_job, %si
    mov   $SPAN_JOB_ROWS / 2, %cx
    rep movsw
    RESTORE_CALLER_REGS_AND_RETURN

    .section .rodata.span_masks, "a"
left_masks:
    .byte 0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01
right_masks:
    .byte 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF

    .section .note.GNU-stack, "", @progbits

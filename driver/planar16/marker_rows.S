/* Row loops of the 16-colour markers, under the masked-colour technique (write mode 3,
   read mode 1: `and` with a byte in the window loads the latches and writes the pixels
   of its 1 bits in Set/Reset).  One marker cell's rows, `rows` rows a pitch apart from
   `offset`; a row step that carries selects the next bank.  Called from compiled code
   with EAX = the address of a MarkerJob (markers.cpp); they keep EBX, ESI, EDI, EBP and
   ES, and return with a 32-bit near return. */
#include "planar16/jobs.h"
    .code16
    .text

#include "install/display_vars.h"
#include "backends/loop_macros.inc"

/* MarkerJob fields. */
#define JOB_OFFSET MARKER_JOB_OFFSET
#define JOB_ROWS MARKER_JOB_ROWS
#define JOB_PITCH MARKER_JOB_PITCH
#define JOB_SEGMENT MARKER_JOB_SEGMENT
#define JOB_MIDDLE MARKER_JOB_MIDDLE
#define JOB_LEFT MARKER_JOB_LEFT
#define JOB_RIGHT MARKER_JOB_RIGHT
#define JOB_BANK MARKER_JOB_BANK
#define JOB_BYTES MARKER_JOB_BYTES
#define JOB_WORDS MARKER_JOB_WORDS
#define JOB_SHIFT MARKER_JOB_SHIFT
#define JOB_FIRST MARKER_JOB_FIRST
#define JOB_BG MARKER_JOB_BG
#define JOB_FG MARKER_JOB_FG

.macro ENTER
    SAVE_CALLER_REGS
    mov   %ax, %bx
    mov   JOB_SEGMENT(%bx), %es
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_ROWS(%bx), %bp
.endm
.macro LEAVE
    RESTORE_CALLER_REGS_AND_RETURN
.endm

/* The next bank, selected through board routine 0; keeps every register. */
next_bank:
    incb  JOB_BANK(%bx)
select_job_bank:
    SELECT_BANK_OF JOB_BANK(%bx)
    ret

/* The bank of the first row, selected again if a loop moved on from it. */
first_bank:
    mov   JOB_FIRST(%bx), %al
    cmp   JOB_BANK(%bx), %al
    je    1f
    mov   %al, JOB_BANK(%bx)
    jmp   select_job_bank
1:  ret

/* Steps DI down a row (the register holding the row's start), counts BP down and
   loops to `again` while rows are left. */
.macro NEXT_ROW reg, again
    add   JOB_PITCH(%bx), \reg
    jnc   8f
    call  next_bank
8:  dec   %bp
    jnz   \again
.endm

/* Every pixel of the cell's rows in Set/Reset. */
    .globl marker_fill_rows
marker_fill_rows:
    ENTER
    call  fill_rows
    LEAVE

/* The rows of the job at BX from ES:DI, BP of them: the edge bytes under their masks,
   the bytes between them written whole without reading.  Changes AX, CX, DX, DI, BP. */
fill_rows:
    mov   JOB_LEFT(%bx), %ax            /* AL = left mask, AH = right mask */
    cmpb  $2, JOB_BYTES(%bx)
    je    2f
    ja    3f
1:  and   %al, %es:(%di)                /* rows of one byte */
    NEXT_ROW %di, 1b
    ret
2:  and   %al, %es:(%di)                /* rows of two bytes */
    and   %ah, %es:1(%di)
    NEXT_ROW %di, 2b
    ret
3:  mov   %di, %dx                      /* longer rows */
4:  mov   %dx, %di
    and   %al, %es:(%di)
    inc   %di
    mov   JOB_MIDDLE(%bx), %cx
    jcxz  6f
5:  movb  $0xFF, %es:(%di)
    inc   %di
    loop  5b
6:  and   %ah, %es:(%di)
    NEXT_ROW %dx, 4b
    ret

/* The set bits of the cell's rows in Set/Reset, for rows of two screen bytes or (`two`
   0) one: each row's word from SI (its first pixel in bit 15) shifted right by CL, the
   cell's place in its first byte. */
.macro WORD_ROWS two
1:  lodsw
    shr   %cl, %ax
    and   %ah, %es:(%di)
    .if \two
    and   %al, %es:1(%di)
    .endif
    NEXT_ROW %di, 1b
.endm

/* Sets Set/Reset to the colour in the job's byte \field (DX changed, AL 0). */
.macro SET_RESET field
    mov   $0x3CE, %dx
    xor   %al, %al
    mov   \field(%bx), %ah
    out   %ax, %dx
.endm

/* A whole single-colour cell whose rows are at most 9 pixels and wholly on the
   screen, the bank of its first row selected and the masked-colour technique set up:
   every pixel in the background colour, then the set bits of its row words in the
   foreground colour, which Set/Reset keeps (masked_setup_state's colour). */
    .globl marker_cell
marker_cell:
    ENTER
    SET_RESET JOB_BG
    call  fill_rows
    SET_RESET JOB_FG
    mov   %ah, masked_setup_state+2
    call  first_bank
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_ROWS(%bx), %bp
    mov   JOB_WORDS(%bx), %si
    mov   JOB_SHIFT(%bx), %cl
    cmpb  $1, JOB_BYTES(%bx)
    je    2f
    WORD_ROWS 1
    LEAVE
2:  WORD_ROWS 0
    LEAVE

    .section .note.GNU-stack, "", @progbits

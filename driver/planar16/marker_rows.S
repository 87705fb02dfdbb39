/* Row loops of the 16-colour markers, under the masked-colour technique (write mode 3,
   read mode 1: `and` with a byte in the window loads the latches and writes the pixels
   of its 1 bits in Set/Reset).  One marker cell's rows, `rows` rows a pitch apart from
   `offset`; a row step that carries selects the next bank.  Called from compiled code
   with EAX = the address of a MarkerJob (markers.cpp); they keep EBX, ESI, EDI, EBP and
   ES, and return with a 32-bit near return. */
#include "planar16/jobs.h"
#include "interface/modes.h"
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
#define JOB_SHAPE MARKER_JOB_SHAPE
#define JOB_BIT MARKER_JOB_BIT
#define JOB_WIDTH MARKER_JOB_WIDTH
#define JOB_LAST MARKER_JOB_LAST
#define JOB_KEEP MARKER_JOB_KEEP
#define JOB_SHIFT MARKER_JOB_SHIFT
#define JOB_FIRST MARKER_JOB_FIRST
#define JOB_BG MARKER_JOB_BG
#define JOB_FG MARKER_JOB_FG
#define JOB_MODE MARKER_JOB_MODE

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

/* The shape's set bits of the cell's rows in Set/Reset, for rows of two screen bytes
   or (`two` 0) one: each row's bits come from the two shape bytes that hold them (one
   when the row starts in the shape's last byte), shifted to the cell's place in the
   screen bytes.  DX = the row's first bit. */
.macro SHAPE_ROWS two
1:  mov   %dx, %si
    shr   $3, %si
    mov   %dl, %cl
    and   $7, %cl
    cmp   JOB_LAST(%bx), %si
    jae   5f
    mov   %fs:(%si), %ax
    xchg  %al, %ah
2:  shl   %cl, %ax
    and   JOB_KEEP(%bx), %ax
    mov   JOB_SHIFT(%bx), %cl
    shr   %cl, %ax
    and   %ah, %es:(%di)
    .if \two
    and   %al, %es:1(%di)
    .endif
    add   JOB_WIDTH(%bx), %dx
    NEXT_ROW %di, 1b
    jmp   6f
5:  mov   %fs:(%si), %ah                /* the shape's last byte: nothing after it */
    xor   %al, %al
    jmp   2b
6:
.endm

/* A whole single-colour cell whose rows are at most 9 pixels and wholly on the
   screen, the bank of its first row selected: the masked-colour technique set up
   (Enable Set/Reset plays no part in write mode 3), every pixel in the background
   colour, then the set bits in the foreground colour, and the GC mode put back. */
    .globl marker_cell
marker_cell:
    ENTER
    mov   $0x3CE, %dx
    xor   %al, %al                      /* Set/Reset: the background colour */
    mov   JOB_BG(%bx), %ah
    out   %ax, %dx
    mov   $0xFF08, %ax                  /* Bit Mask */
    out   %ax, %dx
    mov   $0x0007, %ax                  /* Colour Don't Care */
    out   %ax, %dx
    mov   $5, %al                       /* GC mode: write mode 3, read mode 1 */
    out   %al, %dx
    inc   %dx
    in    %dx, %al
    mov   %al, JOB_MODE(%bx)
    or    $0x0B, %al
    out   %al, %dx
    call  fill_rows
    mov   $0x3CE, %dx                   /* Set/Reset: the foreground colour */
    xor   %al, %al
    mov   JOB_FG(%bx), %ah
    out   %ax, %dx
    call  first_bank
    mov   JOB_OFFSET(%bx), %di
    mov   JOB_ROWS(%bx), %bp
    mov   JOB_SHAPE(%bx), %fs
    mov   JOB_BIT(%bx), %dx
    cmpb  $1, JOB_BYTES(%bx)
    je    cell_one_byte_rows
    SHAPE_ROWS 1
    jmp   cell_done
cell_one_byte_rows:
    SHAPE_ROWS 0
cell_done:
    mov   $0x3CE, %dx
    mov   $5, %al
    mov   JOB_MODE(%bx), %ah
    out   %ax, %dx
    LEAVE

/* bk_marker for a cell of at most 9 x 255 pixels that lies wholly on the screen: the
   job set up here and the cell drawn by marker_cell; any other cell (and a call while
   no graphics mode is in force) goes to marker_general with the same arguments.
   EAX = x, EDX = y, ECX = width; on the stack height, shape, colours, foreground and
   background colour and the paint (popped on return). */
#define SCREEN_WIDTH  MODE_RECORD_WIDTH
#define SCREEN_HEIGHT MODE_RECORD_HEIGHT
#define MODE_RECORD   MODE_RECORD_SIZE
    .globl bk_marker
bk_marker:
    cmpb  $0, drawing_enabled
    je    marker_general
    cmp   $9, %cl
    ja    marker_general
    test  %cl, %cl
    jz    marker_general
    pushl %ebx
    pushl %esi
    pushl %edi
    /* the stack arguments from 16(%esp): height, shape, colours, fg, bg */
    movzbl 16(%esp), %ebx
    test  %bx, %bx
    jz    9f
    test  %ax, %ax
    js    9f
    test  %dx, %dx
    js    9f
    imul  $MODE_RECORD, current_mode, %si
    movzbl %cl, %edi
    add   %ax, %di
    cmp   mode_table+SCREEN_WIDTH(%si), %di
    ja    9f
    mov   %dx, %di
    add   %bx, %di
    cmp   mode_table+SCREEN_HEIGHT(%si), %di
    ja    9f
    /* wholly on the screen */
    movzbl %cl, %ecx
    mov   %cx, marker_job+JOB_WIDTH
    mov   %bx, marker_job+JOB_ROWS
    movzwl display_vars+DV_BYTES_PER_LINE, %esi
    mov   %si, marker_job+JOB_PITCH
    movzwl %dx, %edx
    imul  %esi, %edx
    movzwl %ax, %edi
    shr   $3, %edi
    add   %edi, %edx                    /* y * pitch + x / 8 */
    mov   %dx, marker_job+JOB_OFFSET
    shr   $16, %edx
    mov   %dl, marker_job+JOB_BANK
    mov   %dl, marker_job+JOB_FIRST
    mov   display_vars+DV_WINDOW_SEGMENT, %si
    mov   %si, marker_job+JOB_SEGMENT
    and   $7, %al                       /* s = x mod 8 */
    mov   %al, marker_job+JOB_SHIFT
    mov   %cl, %ch                      /* CH = width */
    mov   %al, %cl
    mov   $0xFF, %dl
    shr   %cl, %dl                      /* DL = the left mask */
    add   %ch, %al
    dec   %al                           /* AL = s + width - 1 */
    mov   %al, %ah
    shr   $3, %ah
    inc   %ah
    mov   %ah, marker_job+JOB_BYTES
    mov   %al, %cl
    not   %cl
    and   $7, %cl
    mov   $0xFF, %dh
    shl   %cl, %dh                      /* DH = the right mask */
    cmp   $1, %ah
    jne   1f
    and   %dh, %dl
1:  mov   %dx, marker_job+JOB_LEFT
    mov   $16, %cl
    sub   %ch, %cl
    mov   $0xFFFF, %dx
    shl   %cl, %dx
    mov   %dx, marker_job+JOB_KEEP
    mov   20(%esp), %dx                 /* the shape's offset: below 16 in its segment */
    mov   %dx, %di
    and   $15, %dx
    shr   $4, %di
    add   22(%esp), %di
    mov   %di, marker_job+JOB_SHAPE
    mov   %dx, %di
    shl   $3, %di
    mov   %di, marker_job+JOB_BIT
    movzbl %ch, %eax
    imul  %bx, %ax
    dec   %ax
    shr   $3, %ax
    add   %dx, %ax
    mov   %ax, marker_job+JOB_LAST
    mov   28(%esp), %al
    mov   %al, marker_job+JOB_FG
    mov   32(%esp), %al
    mov   %al, marker_job+JOB_BG
    movzbl marker_job+JOB_BANK, %edx
    movl  $display_vars, %eax
    calll *board_routines
    movl  $marker_job, %eax
    calll marker_cell
    popl  %edi
    popl  %esi
    popl  %ebx
    retl  $24
9:  popl  %edi
    popl  %esi
    popl  %ebx
    jmp   marker_general

/* bk_marker_multicolour: the cell drawn by marker_general with each set bit in its
   entry of the colour array. */
    .globl bk_marker_multicolour
bk_marker_multicolour:
    movb  $1, multicolour_cell
    jmp   marker_general

    .section .note.GNU-stack, "", @progbits

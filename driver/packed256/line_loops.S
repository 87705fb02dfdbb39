/* Inner loops of the 256-colour solid and mixed lines.  Each draws one piece of a line,
   pixels that all lie in the bank selected, so no step is tested for a bank change;
   lines.cpp cuts the line into such pieces.  The lines are walked downwards (the
   caller reverses upward lines, keeping their pixels).  A pixel is either a direct
   store of the colour or a lookup of the byte read in the first table of mix_tables
   (the result of the mix and comparison for each destination value: the read also
   keeps the masked bits of a partial plane mask).  Called from compiled code without arguments, they work on
   line_job, keep EBX, ESI, EDI, EBP and ES, and return with a 32-bit near return. */
    .code16
    .text

#define L_ERROR     line_job+0    /* dword */
#define L_STRAIGHT  line_job+4    /* dword: added when the minor coordinate stays */
#define L_DIAGONAL  line_job+8    /* dword: added when it moves */
#define L_OFFSET    line_job+12   /* the next pixel's window offset */
#define L_COUNT     line_job+14   /* pixels of the piece (at least 1); those left undrawn */
#define L_PITCH     line_job+16
#define L_DIAG_STEP line_job+18   /* y-major: the pitch plus the x step */
#define L_SEGMENT   line_job+20
#define L_COLOUR    line_job+22   /* byte */
#define L_ROWS      line_job+23   /* byte, x-major: row steps the piece may make; left */
#define L_LEFTWARD  line_job+24   /* byte: 1 when x steps down */

.macro ENTER
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    push  %es
    mov   L_SEGMENT, %es
    mov   L_OFFSET, %di
    mov   L_COUNT, %cx
    mov   L_COLOUR, %al
    mov   L_ROWS, %ah
    movl  L_ERROR, %edx
    movl  L_STRAIGHT, %esi
    movl  L_DIAGONAL, %ebp
    xor   %bx, %bx
.endm
.macro LEAVE
    cld
    mov   %di, L_OFFSET
    mov   %cx, L_COUNT
    mov   %ah, L_ROWS
    movl  %edx, L_ERROR
    pop   %es
    popl  %ebp
    popl  %edi
    popl  %esi
    popl  %ebx
    retl
.endm

/* AL becomes the new value of the pixel at ES:DI: the colour as it is, or, with
   `lookup`, the first table's entry for the byte there (BH is 0). */
.macro VALUE lookup
    .if \lookup
    mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    .endif
.endm

/* x-major: a string store moves along the row in the direction of x; the piece ends
   after L_COUNT pixels or on its L_ROWS-th row step. */
.macro X_MAJOR lookup
    ENTER
    testb $1, L_LEFTWARD
    jz    1f
    std
1:  VALUE \lookup
    stosb
    testl %edx, %edx
    js    3f
    addl  %ebp, %edx
    add   L_PITCH, %di
    dec   %ah
    jz    8f
    loop  1b
    jmp   9f
3:  addl  %esi, %edx
    loop  1b
    jmp   9f
8:  dec   %cx
9:  LEAVE
.endm

/* y-major: every pixel one row below the last, the diagonal steps one pixel along x
   as well. */
.macro Y_MAJOR lookup
    ENTER
1:  VALUE \lookup
    mov   %al, %es:(%di)
    testl %edx, %edx
    js    3f
    addl  %ebp, %edx
    add   L_DIAG_STEP, %di
    loop  1b
    jmp   9f
3:  addl  %esi, %edx
    add   L_PITCH, %di
    loop  1b
9:  LEAVE
.endm

    .globl line_x_store, line_y_store, line_x_lookup, line_y_lookup
line_x_store:
    X_MAJOR 0
line_y_store:
    Y_MAJOR 0
line_x_lookup:
    X_MAJOR 1
line_y_lookup:
    Y_MAJOR 1

    .section .note.GNU-stack, "", @progbits

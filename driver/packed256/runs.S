/* Run loops of the 256-colour fills and the routines of the 32 mix codes.  A run loop
   works through `rows` rows of run_job (frame.h), all in the bank selected; called from
   compiled code, it keeps EBX, ESI, EDI, EBP and ES and returns with a 32-bit near
   return.  The mix routines are internal (16-bit near calls): ES:DI the destination,
   DS:SI the source bytes, CX the words, BL scratch. */
#include "backends/loop_macros.inc"
#include "install/display_vars.h"
#include "packed256/jobs.h"
    .code16
    .text

#define J_OFFSET run_job+RUN_JOB_OFFSET
#define J_ROWS run_job+RUN_JOB_ROWS
#define J_STRIDE run_job+RUN_JOB_STRIDE
#define J_LEAD run_job+RUN_JOB_LEAD
#define J_WORDS run_job+RUN_JOB_WORDS
#define J_TAIL run_job+RUN_JOB_TAIL
#define J_SOURCE run_job+RUN_JOB_SOURCE
#define J_SEGMENT run_job+RUN_JOB_SEGMENT
#define J_COLOUR run_job+RUN_JOB_COLOUR
#define J_LOW run_job+RUN_JOB_LOW
#define J_LENGTH run_job+RUN_JOB_LENGTH
#define J_MIX run_job+RUN_JOB_MIX
#define J_TABLE run_job+RUN_JOB_TABLE

.macro ENTER
    SAVE_CALLER_REGS
    mov   J_SEGMENT, %es
    mov   J_OFFSET, %bp
.endm
/* The next row, until the rows are done. */
.macro NEXT_ROW top
    add   J_STRIDE, %bp
    decw  J_ROWS
    jnz   \top
    RESTORE_CALLER_REGS_AND_RETURN
.endm

/* Direct stores of the colour: no read, every bit of each byte written. */
    .globl run_store
run_store:
    ENTER
    mov   J_COLOUR, %ax
1:  mov   %bp, %di
    testb $1, J_LEAD
    jz    2f
    stosb
2:  mov   J_WORDS, %cx
    rep stosw
    testb $1, J_TAIL
    jz    3f
    stosb
3:  NEXT_ROW 1b

/* Stores of the colour under a partial plane mask, which the Bit Mask holds: a byte
   read at a pixel loads the latches of its group of four (the same offset in every
   plane), so the writes that follow keep the masked bits from them.  An aligned group
   takes one read and one 32-bit write, an aligned word or a single byte one read and
   one write. */
    .globl run_masked_store
run_masked_store:
    ENTER
    movzwl J_COLOUR, %eax
    mov   %eax, %edx
    shl   $16, %edx
    or    %edx, %eax
1:  mov   %bp, %di
    testb $1, J_LEAD
    jz    2f
    mov   %es:(%di), %bl
    stosb
2:  mov   J_WORDS, %cx
    jcxz  5f
    test  $2, %di
    jz    3f
    mov   %es:(%di), %bl
    stosw
    dec   %cx
3:  mov   %cx, %dx
    shr   $1, %cx
    jz    4f
6:  mov   %es:(%di), %bl
    stosl
    loop  6b
4:  test  $1, %dl
    jz    5f
    mov   %es:(%di), %bl
    stosw
5:  testb $1, J_TAIL
    jz    7f
    mov   %es:(%di), %bl
    stosb
7:  NEXT_ROW 1b

/* Direct stores of the source bytes, the same for every row. */
    .globl run_copy
run_copy:
    ENTER
1:  mov   %bp, %di
    mov   J_SOURCE, %si
    testb $1, J_LEAD
    jz    2f
    movsb
2:  mov   J_WORDS, %cx
    rep movsw
    testb $1, J_TAIL
    jz    3f
    movsb
3:  NEXT_ROW 1b

/* Exclusive-or with the colour: each instruction reads (loading the latches) and
   writes the same byte or aligned word.  The words go four at a time, the loop
   entered at the slot that leaves a multiple of four. */
    .globl run_xor
run_xor:
    ENTER
    mov   J_COLOUR, %ax
1:  mov   %bp, %di
    testb $1, J_LEAD
    jz    2f
    xor   %al, %es:(%di)
    inc   %di
2:  mov   J_WORDS, %cx
    jcxz  8f
    mov   %cx, %bx
    and   $3, %bx                       /* words of the first pass: 4, 1, 2 or 3 */
    add   $3, %cx
    shr   $2, %cx                       /* passes */
    shl   $1, %bx
    sub   xor_back(%bx), %di            /* the first pass starts part-way in */
    jmp   *xor_entry(%bx)
3:  xor   %ax, %es:(%di)
4:  xor   %ax, %es:2(%di)
5:  xor   %ax, %es:4(%di)
6:  xor   %ax, %es:6(%di)
    add   $8, %di
    loop  3b
8:  testb $1, J_TAIL
    jz    9f
    xor   %al, %es:(%di)
9:  NEXT_ROW 1b
    .section .rodata.xor_entry, "a"
    .balign 2
xor_entry:
    .word 3b, 6b, 5b, 4b
xor_back:
    .word 0, 6, 4, 2
    .text

/* Every byte and word through the routine of the mix run_job names. */
    .globl run_mixed
run_mixed:
    ENTER
1:  mov   %bp, %di
    mov   J_SOURCE, %si
    testb $1, J_LEAD
    jz    2f
    call  mixed_pixel
2:  mov   J_WORDS, %cx
    jcxz  3f
    mov   J_MIX, %bx
    callw *(%bx)
3:  testb $1, J_TAIL
    jz    4f
    call  mixed_pixel
4:  NEXT_ROW 1b

/* One pixel at ES:DI with its source at DS:SI, through the mix's routine: the screen
   byte is read (so that the latches hold its group), changed as the first byte of a
   word in the program's own memory, and written back; DI and SI advance by one. */
mixed_pixel:
    mov   %es:(%di), %al
    mov   %al, pixel_word
    push  %es
    push  %di
    push  %ds
    pop   %es
    mov   $pixel_word, %di
    mov   $1, %cx
    mov   J_MIX, %bx
    callw *(%bx)
    dec   %si
    pop   %di
    pop   %es
    mov   pixel_word, %al
    stosb
    ret

/* Every byte through the first half of mix_tables, which holds the result of the mix
   and comparison for each destination value (one colour for every pixel). */
    .globl run_table
run_table:
    ENTER
    xor   %bx, %bx
1:  mov   %bp, %di
    testb $1, J_LEAD
    jz    2f
    mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    stosb
2:  mov   J_WORDS, %cx
    jcxz  4f
3:  mov   %es:(%di), %ax
    mov   %al, %bl
    mov   mix_tables(%bx), %al
    mov   %ah, %bl
    mov   mix_tables(%bx), %ah
    stosw
    loop  3b
4:  testb $1, J_TAIL
    jz    5f
    mov   %es:(%di), %bl
    mov   mix_tables(%bx), %al
    stosb
5:  NEXT_ROW 1b

/* Solid runs under a comparison that leaves every value alone but one, C = cmp_low - 1
   (cmp_length 255), whose result is entry C of the first half of mix_tables: each
   aligned word compared with two pixels of C as it is read (scasw), and when it holds
   them both given the result in both bytes; any other word byte by byte.  Every write
   follows the read of its own word, so that the latches hold its group under a partial
   plane mask. */
    .globl run_replace_one
run_replace_one:
    ENTER
    mov   J_LOW, %al
    dec   %al
    mov   %al, %ah                      /* AL = AH = C */
    movzbw %al, %bx
    mov   mix_tables(%bx), %bl
    mov   %bl, %bh                      /* BL = BH = the result */
1:  mov   %bp, %di
    testb $1, J_LEAD
    jz    2f
    call  replace_one_pixel
2:  mov   J_WORDS, %cx
    jcxz  6f
3:  scasw
    jne   4f
    mov   %bx, %es:-2(%di)
    loop  3b
    jmp   6f
4:  mov   %es:-2(%di), %dx
    cmp   %al, %dl
    jne   5f
    mov   %bl, %dl
5:  cmp   %al, %dh
    jne   7f
    mov   %bl, %dh
7:  mov   %dx, %es:-2(%di)
    loop  3b
6:  testb $1, J_TAIL
    jz    8f
    call  replace_one_pixel
8:  NEXT_ROW 1b
/* The pixel at ES:DI given BL when it is AL; DI advances. */
replace_one_pixel:
    cmp   %al, %es:(%di)
    jne   1f
    mov   %bl, %es:(%di)
1:  inc   %di
    ret

/* Every byte through the half of mix_tables that its source byte (a pattern bit, 0 or
   1) names: the background's results, then the foreground's. */
    .globl run_pattern_table
run_pattern_table:
    ENTER
1:  mov   %bp, %di
    mov   J_SOURCE, %si
    testb $1, J_LEAD
    jz    2f
    mov   %es:(%di), %bl
    mov   (%si), %bh
    inc   %si
    mov   mix_tables(%bx), %al
    stosb
2:  mov   J_WORDS, %cx
    jcxz  4f
3:  mov   %es:(%di), %ax
    mov   (%si), %dx
    add   $2, %si
    mov   %al, %bl
    mov   %dl, %bh
    mov   mix_tables(%bx), %al
    mov   %ah, %bl
    mov   %dh, %bh
    mov   mix_tables(%bx), %ah
    stosw
    loop  3b
4:  testb $1, J_TAIL
    jz    5f
    mov   %es:(%di), %bl
    mov   (%si), %bh
    mov   mix_tables(%bx), %al
    stosb
5:  NEXT_ROW 1b

/* The 256 bytes at run_job.table: each value 0 to 255 as the destination, then (when
   run_job.mix is not null) through that mix with the 256 source bytes from
   run_job.source on. */
    .globl build_mix_table
build_mix_table:
    pushl %ebx
    pushl %esi
    pushl %edi
    push  %es
    push  %ds
    pop   %es
    mov   J_TABLE, %di
    mov   $256, %cx
    xor   %al, %al
1:  stosb
    inc   %al
    loop  1b
    mov   J_MIX, %bx
    test  %bx, %bx
    jz    2f
    mov   J_TABLE, %di
    mov   J_SOURCE, %si
    mov   $128, %cx
    callw *(%bx)
2:  pop   %es
    popl  %edi
    popl  %esi
    popl  %ebx
    retl

/* ---- The mixes: D (register r) becomes f(D, S) with S in register s. ---- */
.macro OP_keep r, s
.endm
.macro OP_or r, s
    or    \s, \r
.endm
.macro OP_source r, s
    mov   \s, \r
.endm
.macro OP_xor r, s
    xor   \s, \r
.endm
.macro OP_max r, s
    cmp   \s, \r
    jae   7f
    mov   \s, \r
7:
.endm
.macro OP_min r, s
    cmp   \s, \r
    jbe   7f
    mov   \s, \r
7:
.endm
.macro OP_add r, s          /* D + S, FFh when the sum exceeds FFh */
    add   \s, \r
    jnc   7f
    mov   $0xFF, \r
7:
.endm
.macro OP_sub r, s          /* D - S, 00h when S > D */
    sub   \s, \r
    jnc   7f
    mov   $0, \r
7:
.endm
.macro OP_rsub r, s         /* S - D, 00h when D > S */
    mov   \s, %bl
    sub   \r, %bl
    jnc   7f
    mov   $0, %bl
7:  mov   %bl, \r
.endm
.macro OP_average r, s      /* (D + S) >> 1 with the carry as the ninth bit */
    add   \s, \r
    rcr   $1, \r
.endm
.macro OP_zeros r, s
    mov   $0, \r
.endm
.macro OP_and r, s
    and   \s, \r
.endm
.macro OP_source_and_not_d r, s
    not   \r
    and   \s, \r
.endm
.macro OP_d_and_not_source r, s
    mov   \s, %bl
    not   %bl
    and   %bl, \r
.endm
.macro OP_nor r, s
    or    \s, \r
    not   \r
.endm
.macro OP_xnor r, s
    xor   \s, \r
    not   \r
.endm
.macro OP_not_d r, s
    not   \r
.endm
.macro OP_not_d_or_source r, s
    not   \r
    or    \s, \r
.endm
.macro OP_not_source r, s
    mov   \s, \r
    not   \r
.endm
.macro OP_d_or_not_source r, s
    mov   \s, %bl
    not   %bl
    or    %bl, \r
.endm
.macro OP_nand r, s
    and   \s, \r
    not   \r
.endm
.macro OP_ones r, s
    mov   $0xFF, \r
.endm

/* Jumps to `skip` when the comparison leaves pixel r alone: (r - low) mod 256 below
   the range's length. */
.macro LEFT_ALONE r, skip
    mov   \r, %bl
    sub   J_LOW, %bl
    cmp   J_LENGTH, %bl
    jb    \skip
.endm

/* A mix's routine: CX words of two pixels each, one aligned read and one write per
   word, so that the latches hold the word's own group. */
.macro MIX name
mix_words_\name:
2:  mov   %es:(%di), %ax
    mov   (%si), %dx
    add   $2, %si
    LEFT_ALONE %al, 3f
    OP_\name %al, %dl
3:  LEFT_ALONE %ah, 4f
    OP_\name %ah, %dh
4:  stosw
    loop  2b
    ret
.endm

    MIX keep
    MIX or
    MIX source
    MIX xor
    MIX max
    MIX min
    MIX add
    MIX sub
    MIX rsub
    MIX average
    MIX zeros
    MIX and
    MIX source_and_not_d
    MIX d_and_not_source
    MIX nor
    MIX xnor
    MIX not_d
    MIX not_d_or_source
    MIX not_source
    MIX d_or_not_source
    MIX nand
    MIX ones

.macro ENTRY name
    .word mix_words_\name
.endm

/* fill_run (frame.h): EAX the choice, EDX the linear address of the first row's start,
   CX the count, then the rows and the stride (dwords) on the stack.  Each part of the
   rows that stays in one bank goes to the choice's loop at once; a row across a bank's
   end is two parts, the second from the next bank's start with its sources after the
   first's.  Called from compiled code (32-bit near call, its stack arguments taken
   off); keeps EBX, ESI, EDI and EBP. */
#define FR_ROWS   20(%esp)      /* after the four saved registers and the return */
#define FR_STRIDE 24(%esp)

    .globl fill_run
fill_run:
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    mov   %ax, %bx
    movl  (%bx), %eax
    movl  %eax, run_loop
    movl  4(%bx), %eax
    movl  %eax, J_MIX
    mov   display_vars+DV_WINDOW_SEGMENT, %ax
    mov   %ax, J_SEGMENT
    mov   FR_STRIDE, %ax
    mov   %ax, J_STRIDE
    movl  %edx, %edi                /* EDI the next row's linear address */
    mov   %cx, %si                  /* SI the count */
    mov   FR_ROWS, %bp              /* BP the rows left */
1:  test  %bp, %bp
    jz    9f
    movl  %edi, %edx
    shrl  $16, %edx
    movzbl %dl, %edx
    call  select_bank_dx
    mov   %di, %ax
    add   %si, %ax
    jnc   2f
    jnz   3f
    /* The rows that end in this bank: 1 + (10000h - end of the row) / stride. */
2:  neg   %ax
    movzwl %ax, %eax
    xorl  %edx, %edx
    divl  FR_STRIDE
    incl  %eax
    movzwl %bp, %edx
    cmpl  %edx, %eax
    jbe   4f
    mov   %bp, %ax
4:  mov   %ax, %dx
    mov   %ax, %bx                  /* BX the rows done */
    mov   %di, %ax
    mov   %si, %cx
    call  run_part
    jmp   5f
    /* A row across the end of the bank: the rest from the next bank's start. */
3:  mov   %di, %ax
    mov   %ax, %cx
    neg   %cx                       /* the bytes left in this bank */
    push  %cx
    mov   $1, %dx
    call  run_part
    movl  %edi, %edx
    shrl  $16, %edx
    incl  %edx
    movzbl %dl, %edx
    call  select_bank_dx
    pop   %cx
    add   %cx, J_SOURCE
    push  %cx
    neg   %cx
    add   %si, %cx
    xor   %ax, %ax
    mov   $1, %dx
    call  run_part
    pop   %cx
    sub   %cx, J_SOURCE
    mov   $1, %bx
    /* The next rows. */
5:  movzwl %bx, %eax
    mull  FR_STRIDE
    addl  %eax, %edi
    sub   %bx, %bp
    jmp   1b
9:  popl  %ebp
    popl  %edi
    popl  %esi
    popl  %ebx
    retl  $8

/* Bank DL at the window for reading and writing (board routine 0). */
select_bank_dx:
    movl  $display_vars, %eax
    calll *board_routines
    ret

/* One part of a run inside the bank selected: DX rows of CX bytes from window offset
   AX, each a leading odd byte, aligned words and a trailing byte, through run_loop. */
run_part:
    mov   %ax, J_OFFSET
    mov   %dx, J_ROWS
    and   $1, %ax
    mov   %ax, J_LEAD
    sub   %ax, %cx
    shr   $1, %cx
    mov   %cx, J_WORDS
    mov   $0, %ax
    adc   %ax, %ax
    mov   %ax, J_TAIL
    calll *run_loop
    ret

/* By internal mix code. */
    .section .bss.pixel_word, "aw", @nobits
    .balign 2
pixel_word:
    .skip 2
/* The loop of the choice that fill_run works through. */
    .balign 2
run_loop:
    .skip 4

    .section .rodata.mix_functions, "a"
    .globl mix_functions
    .balign 2
mix_functions:
    ENTRY keep                  /* 0 */
    ENTRY or                    /* 1 */
    ENTRY source                /* 2 */
    ENTRY keep                  /* 3 */
    ENTRY xor                   /* 4 */
    ENTRY keep                  /* 5 */
    ENTRY max                   /* 6 */
    ENTRY min                   /* 7 */
    ENTRY add                   /* 8 */
    ENTRY sub                   /* 9 */
    ENTRY rsub                  /* 10 */
    ENTRY average               /* 11 */
    ENTRY keep                  /* 12 */
    ENTRY keep                  /* 13 */
    ENTRY keep                  /* 14 */
    ENTRY keep                  /* 15 */
    ENTRY zeros                 /* 16 */
    ENTRY and                   /* 17 */
    ENTRY source_and_not_d      /* 18 */
    ENTRY source                /* 19 */
    ENTRY d_and_not_source      /* 20 */
    ENTRY keep                  /* 21 */
    ENTRY xor                   /* 22 */
    ENTRY or                    /* 23 */
    ENTRY nor                   /* 24 */
    ENTRY xnor                  /* 25 */
    ENTRY not_d                 /* 26 */
    ENTRY not_d_or_source       /* 27 */
    ENTRY not_source            /* 28 */
    ENTRY d_or_not_source       /* 29 */
    ENTRY nand                  /* 30 */
    ENTRY ones                  /* 31 */

    .section .note.GNU-stack, "", @progbits

# A stand-in AI and calls into it, for the AI trace.  INT 7Fh with AX = 0105h answers
# with the program's own table of 59 entries, each a distinct stub; five stubs do known
# small things.  The program queries, calls entries 0, 33, 7, 55 and 4 (and, given any
# argument, entry 5, which never returns), puts the vector back and exits.
        .include "dos.inc"
        mov     $0x357F, %ax            # keep the old INT 7Fh vector
        int     $0x21
        mov     %bx, old_vector
        mov     %es, old_vector + 2
        mov     $0x257F, %ax
        mov     $query, %dx
        int     $0x21
        push    %ds
        pop     %es

        mov     $table, %di             # the table's segments, and the five special stubs
        mov     $59, %cx
1:      mov     %cs, 2(%di)
        add     $4, %di
        loop    1b
        movw    $port_stub, table + 4 * 33
        movw    $video_stub, table + 4 * 7
        movw    $result_stub, table + 4 * 55
        movw    $keep_pointer_stub, table + 4 * 4
        movw    $endless_stub, table + 4 * 5

        mov     $0x0105, %ax
        int     $0x7F
        mov     %dx, entries
        mov     %cx, entries + 2

        .macro  ai_call n, block
        pushw   %ds
        pushw   $\block
        les     entries, %bx
        lcall   *%es:4*\n(%bx)
        .endm
        ai_call 0, long_block
        ai_call 33, masks_block
        ai_call 7, colour_block
        ai_call 55, position_block
        ai_call 4, position_block
        add     $4, %sp                 # entry 4 left the pointer on the stack
        cmpb    $0, 0x80                # with any argument: into entry 5, which never returns
        je      1f
        ai_call 5, position_block
1:

        push    %ds
        lds     old_vector, %dx
        mov     $0x257F, %ax
        int     $0x21
        pop     %ds
        exit    0

# INT 7Fh: AX = 0105h gives CX:DX = the table with carry clear; anything else carry set.
query:  sti
        cmp     $0x0105, %ax
        jne     1f
        mov     %cs, %cx
        mov     $table, %dx
        clc
        lret    $2
1:      stc
        lret    $2

# Entry 33: one word OUT to 3CEh and one byte IN from 3CFh (6 instructions).
port_stub:
        mov     $0x3CE, %dx
        mov     $0xFF08, %ax
        out     %ax, %dx
        mov     $0x3CF, %dx
        in      %dx, %al
        lret    $4

# Entry 7: a byte and a word write and a word read at A000h, a word write at B800h
# (11 instructions).
video_stub:
        push    %es
        mov     $0xA000, %ax
        mov     %ax, %es
        movb    %al, %es:0
        movw    %ax, %es:2
        mov     %es:4, %ax
        mov     $0xB800, %ax
        mov     %ax, %es
        movw    %ax, %es:0
        pop     %es
        lret    $4

# Entry 55: writes x = 10, y = -3 into the block (11 instructions).
result_stub:
        push    %bp
        mov     %sp, %bp
        push    %ds
        push    %bx
        lds     6(%bp), %bx
        movw    $10, 2(%bx)
        movw    $-3, 4(%bx)
        pop     %bx
        pop     %ds
        pop     %bp
        lret    $4

# Entry 4: returns without removing the block's pointer (1 instruction).
keep_pointer_stub:
        lret

# Entry 5: loops for ever.
endless_stub:
        jmp     endless_stub

# The other entries: return at once (1 instruction each).
stubs:  .rept   59
        lret    $4
        .endr

table:  .set    n, 0
        .rept   59
        .word   stubs + 3 * n, 0
        .set    n, n + 1
        .endr

entries:        .word 0, 0
old_vector:     .word 0, 0
masks_block:    .word 12, 0x00FF, 0, 0x000F, 0, 0x00FF, 0
colour_block:   .word 4, 0x000C, 0
position_block: .word 4, 0, 0
long_block:     .word 600               # 150 points, more than the trace decodes
        .rept   150
        .word   1, 2
        .endr

# Memory functions from a program: shrinks its own block (4Ah), allocates (48h) a block
# it keeps, asks for too much (48h fails with the largest size), frees its environment
# (49h), frees a bad segment (49h fails), then stays resident keeping 20h paragraphs.
# Prints each result: AX (and BX for the failing allocation), '+' carry clear, '-' set.
        .include "dos.inc"
        mov     $0x4A00, %ax
        mov     $0x20, %bx              # ES = PSP at start
        int     $0x21
        call    show_carry
        mov     $0x4800, %ax
        mov     $0x10, %bx
        int     $0x21
        call    show_carry
        mov     $0x4800, %ax
        mov     $0xFFFF, %bx
        int     $0x21
        call    show_carry
        print_ax
        mov     %bx, %ax
        print_ax
        mov     %ds:0x2C, %es
        mov     $0x4900, %ax
        int     $0x21
        call    show_carry
        mov     $0x0040, %ax            # not a memory block
        mov     %ax, %es
        mov     $0x4900, %ax
        int     $0x21
        call    show_carry
        print_ax
        mov     $0x20, %dx
        mov     $0x3100, %ax
        int     $0x21
show_carry:                             # prints '+' or '-' for the carry, keeps AX
        push    %ax
        mov     $'+', %dl
        jnc     1f
        mov     $'-', %dl
1:      mov     $0x02, %ah
        int     $0x21
        pop     %ax
        ret
        hex_routines

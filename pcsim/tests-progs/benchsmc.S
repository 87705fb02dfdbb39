# Speed benchmark like BENCH, with the data right after the code in the same page, as in
# many .COM programs (the CPU emulator checks such writes for self-modifying code).
        .include "dos.inc"
        mov     $1500, %bp
outer:  mov     $0x4000, %cx
1:      add     %cx, %ax
        mov     %ax, buffer
        xor     buffer, %bx
        loop    1b
        mov     $buffer, %di
        mov     $64, %cx
        rep     stosw
        dec     %bp
        jnz     outer
        exit    0
buffer: .space  128

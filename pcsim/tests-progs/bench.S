# Speed benchmark: about 100 million instructions of register work, memory reads and
# writes (in a page of their own) and string stores.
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
        .org    0x1000                  # the data one page away from the code
buffer: .space  128

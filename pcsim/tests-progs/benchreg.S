# Speed benchmark: about 100 million register-only instructions.
        .include "dos.inc"
        mov     $0x01800000, %ecx
1:      add     %ecx, %eax
        xor     %eax, %ebx
        dec     %ecx
        jnz     1b
        exit    0

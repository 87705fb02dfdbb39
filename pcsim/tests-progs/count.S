# Executes exactly 103 instructions: MOV, 100 LOOPs, MOV, INT 21h.
        .code16
        mov     $100, %cx
1:      loop    1b
        mov     $0x4C00, %ax
        int     $0x21

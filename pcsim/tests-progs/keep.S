# Stays resident with DOS 31h keeping the number of paragraphs its command tail gives
# as one hex digit after the space ("KEEP 3"), exit code 0.
        .include "dos.inc"
        mov     0x82, %dl
        sub     $'0', %dl
        cmp     $9, %dl
        jbe     1f
        sub     $('A' - '0' - 10), %dl
1:      xor     %dh, %dh
        mov     $0x3100, %ax
        int     $0x21

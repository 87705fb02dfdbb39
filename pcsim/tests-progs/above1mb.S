# Reads above 1 MB (FFFF:0010), where nothing is mapped.
        .include "dos.inc"
        mov     $0xFFFF, %ax
        mov     %ax, %es
        mov     %es:0x10, %al
        exit    0

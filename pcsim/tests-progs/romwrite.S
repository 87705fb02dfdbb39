# Writes into the ROM at F000:0000.
        .include "dos.inc"
        mov     $0xF000, %ax
        mov     %ax, %es
        movb    $0, %es:0
        exit    0

# Calls DOS function 77h, which pcsim does not provide, then exits normally.
        .include "dos.inc"
        mov     $0x7700, %ax
        int     $0x21
        exit    0

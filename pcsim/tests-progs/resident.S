# Stays resident with DOS 31h keeping 20h paragraphs, exit code 3.
        .include "dos.inc"
        mov     $0x20, %dx
        mov     $0x3103, %ax
        int     $0x21

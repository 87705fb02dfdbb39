# Stays resident with INT 27h keeping the bytes up to 300h (30h paragraphs).
        .include "dos.inc"
        mov     $0x300, %dx
        int     $0x27

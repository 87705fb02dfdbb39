# Loops forever.
        .include "dos.inc"
1:      jmp     1b
        exit    0

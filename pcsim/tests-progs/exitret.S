# Exits by returning to the INT 20h at the start of the PSP (the 0 word on the stack).
        .include "dos.inc"
        ret

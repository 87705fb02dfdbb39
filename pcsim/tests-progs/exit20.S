# Exits with INT 20h.
        .include "dos.inc"
        int     $0x20

# Calls INT 7Fh while its vector is 0000:0000.
        .include "dos.inc"
        int     $0x7F
        exit    0

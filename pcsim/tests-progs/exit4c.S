# Exits with DOS 4Ch, code 5.
        .include "dos.inc"
        exit    5

# Executes an invalid instruction.
        .include "dos.inc"
        ud2
        exit    0

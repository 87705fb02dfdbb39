# Divides by zero.
        .include "dos.inc"
        xor     %cx, %cx
        div     %cx
        exit    0

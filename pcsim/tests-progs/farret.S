# Far returns on the program's own stack (SP = FFFEh at start): RETF, then RETF 2 that
# also drops a word, then a byte, a word and a doubleword read of the stack.
        .include "dos.inc"
        push    %cs                     # FFFCh
        push    $1f                     # FFFAh
        lretw
1:      push    $0                      # FFFCh
        push    %cs                     # FFFAh
        push    $2f                     # FFF8h
        lretw   $2
2:      mov     %sp, %bp                # BP = FFFEh
        mov     -1(%bp), %bl
        mov     (%bp), %ax
        mov     -4(%bp), %eax
        exit    0

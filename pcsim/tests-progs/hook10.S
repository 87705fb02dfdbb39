# Stays resident with an INT 10h hook that counts teletype calls, records the last
# character and chains to the previous vector through a far call (pushf; lcall).
# Data at fixed offsets: 104h old vector, 108h count, 10Ah last character.
        .include "dos.inc"
begin:  jmp     start
        .org    4
old10:  .word   0, 0
count:  .word   0
last:   .byte   0
        .balign 2
handler:
        cmp     $0x0E, %ah
        jne     1f
        incw    %cs:count
        mov     %al, %cs:last
1:      pushf
        lcall   *%cs:old10
        iret
start:
        mov     $0x3510, %ax
        int     $0x21
        mov     %bx, old10
        mov     %es, old10 + 2
        mov     $0x2510, %ax
        mov     $handler, %dx
        int     $0x21
        mov     $((resident_end - begin + 0x100 + 15) / 16), %dx
        mov     $0x3107, %ax
        int     $0x21
resident_end:

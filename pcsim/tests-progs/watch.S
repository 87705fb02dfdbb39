# Writes inside its own block, prints (DOS and the video BIOS write elsewhere on their
# own), then writes a word at 0000:0200 and a byte at 0040:00F0 from known places.
        .include "dos.inc"
        movw    $0x1111, scratch
        print   msg
        xor     %ax, %ax
        mov     %ax, %es
stray1: movw    $0x1234, %es:0x200
        mov     $0x40, %ax
        mov     %ax, %es
stray2: movb    $0x56, %es:0xF0
        exit    0
msg:    .ascii  "watched$"
scratch: .word  0
        .globl  stray1, stray2

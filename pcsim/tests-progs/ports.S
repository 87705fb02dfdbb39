# Port accesses at known instruction numbers: 2nd OUT 80h (byte), 4th IN from E0h (no
# device: FFh), 7th OUT word to 3C4h (index 02h, data 0Fh), 9th 32-bit IN from E4h.
        .include "dos.inc"
        mov     $0x55, %al
        out     %al, $0x80
        nop
        in      $0xE0, %al
        mov     $0x3C4, %dx
        mov     $0x0F02, %ax
        out     %ax, %dx
        mov     $0xE4, %dx
        in      %dx, %eax
        exit    0

# Accesses A000:0000-000F with each width: one write and one read of 8, 16 and 32
# bits, then REP STOSW of 8 words (8 more 16-bit writes).
        .include "dos.inc"
        mov     $0xA000, %ax
        mov     %ax, %es
        movb    $1, %es:0
        movw    $2, %es:2
        movl    $3, %es:4
        mov     %es:0, %al
        mov     %es:2, %ax
        mov     %es:4, %eax
        mov     $0x10, %di
        mov     $8, %cx
        cld
        rep     stosw
        exit    0

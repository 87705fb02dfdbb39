# Console output through each DOS path: 09h, 02h, 40h on handles 1 and 2; exit code 42.
        .include "dos.inc"
        print   hello
        mov     $',', %dl
        mov     $0x02, %ah
        int     $0x21
        mov     $0x40, %ah
        mov     $1, %bx
        mov     $world_end - world, %cx
        mov     $world, %dx
        int     $0x21
        mov     $0x40, %ah
        mov     $2, %bx
        mov     $edit_end - edit, %cx
        mov     $edit, %dx
        int     $0x21
        exit    42
hello:  .ascii  "Hello$"
world:  .ascii  " world\r\n"
world_end:
edit:   .ascii  "AB\bC\r\n"
edit_end:

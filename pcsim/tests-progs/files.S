# File functions: create TEST.TXT, write, seek to the start, read 5 bytes back and print
# them, seek to the end (prints the size), close; open a missing file (prints the
# error); delete TEST.TXT and open it again (error); create KEEP.TXT and leave it.
        .include "dos.inc"
        mov     $0x3C00, %ax
        xor     %cx, %cx
        mov     $name, %dx
        int     $0x21
        jc      fail
        mov     %ax, %bx                # handle
        mov     $0x40, %ah
        mov     $text_end - text, %cx
        mov     $text, %dx
        int     $0x21
        print_ax                        # bytes written
        mov     $0x4200, %ax
        xor     %cx, %cx
        xor     %dx, %dx
        int     $0x21
        mov     $0x3F, %ah
        mov     $5, %cx
        mov     $buffer, %dx
        int     $0x21
        print_ax                        # bytes read
        mov     %ax, %cx
        push    %bx
        mov     $0x40, %ah
        mov     $1, %bx
        mov     $buffer, %dx
        int     $0x21                   # the bytes read, to the console
        pop     %bx
        mov     $0x4202, %ax
        xor     %cx, %cx
        xor     %dx, %dx
        int     $0x21
        print_ax                        # size
        mov     $0x3E, %ah
        int     $0x21
        mov     $0x3D00, %ax
        mov     $missing, %dx
        int     $0x21
        print_ax                        # 0002: file not found
        mov     $0x41, %ah
        mov     $name, %dx
        int     $0x21
        jc      fail
        mov     $0x3D00, %ax
        mov     $name, %dx
        int     $0x21
        print_ax                        # 0002 again
        mov     $0x3C00, %ax
        xor     %cx, %cx
        mov     $keep, %dx
        int     $0x21
        jc      fail
        mov     %ax, %bx
        mov     $0x40, %ah
        mov     $text_end - text, %cx
        mov     $text, %dx
        int     $0x21
        mov     $0x3E, %ah
        int     $0x21
        exit    0
fail:   exit    1
        hex_routines
name:   .asciz  "C:\\TEST.TXT"
missing: .asciz "NOSUCH.TXT"
keep:   .asciz  "keep.txt"
text:   .ascii  "hello file"
text_end:
buffer: .space  16

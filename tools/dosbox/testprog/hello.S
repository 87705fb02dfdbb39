# Runner self-test program: prints a '$'-terminated string, then writes RESULT.BIN holding
# fixed bytes (binary values a text path would mangle) followed by its own command tail.
    .code16
    .text
    .globl _start
_start:
    mov $greeting, %dx
    mov $0x09, %ah              # print string up to '$'
    int $0x21

    mov $0x3c, %ah              # create RESULT.BIN
    xor %cx, %cx
    mov $filename, %dx
    int $0x21
    jc fail
    mov %ax, %bx

    mov $0x40, %ah              # write the fixed bytes
    mov $fixed_end - fixed, %cx
    mov $fixed, %dx
    int $0x21

    mov $0x40, %ah              # write the tail: length byte, text, closing CR
    xor %cx, %cx
    mov 0x80, %cl
    add $2, %cx
    mov $0x80, %dx
    int $0x21

    mov $0x3e, %ah              # close
    int $0x21
    mov $0x4c00, %ax
    int $0x21

fail:
    mov $0x4c01, %ax
    int $0x21

greeting: .ascii "Hello from DOS\r\n\x07\xdc\xdb\xdf\r\n$"
filename: .asciz "RESULT.BIN"
fixed:    .byte 0x00, 0x01, 0x0d, 0x0a, 0x1a, 0x7f, 0x80, 0xff
fixed_end:

# Runner self-test program that never ends: prints a line, then spins.
    .code16
    .text
    .globl _start
_start:
    mov $text, %dx
    mov $0x09, %ah
    int $0x21
spin:
    jmp spin

text: .ascii "spinning\r\n$"

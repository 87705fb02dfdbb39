# VGATEXT.COM: prints a few lines through DOS (INT 21h, AH=09h), box-drawing characters
# included, so that a test can find them in the text buffer and on a screenshot.
    .code16
    .intel_syntax noprefix
    .text
    .globl _start
_start:
    mov ah, 0x09
    mov dx, offset lines
    int 0x21
    mov ax, 0x4C00
    int 0x21

lines:
    .ascii "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
    .ascii "\xBA pcsim text screen \xBA\r\n"
    .ascii "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n$"

/* Start of a client program: clean 32-bit registers for the compiled code, clear the
   uninitialised data, run main(psp) and exit with its result. */
    .code16
    .section .text.client_start, "ax"
    .globl client_start
client_start:
    cli
    movl  $0xFFF0, %esp
    sti
    xorl  %ebp, %ebp
    cld
    mov   $__bss_start_client, %di
    mov   $client_end, %cx
    sub   %di, %cx
    xor   %al, %al
    rep stosb
    movzwl %ax, %eax
    mov   %cs, %ax
    calll main
    mov   $0x4C, %ah
    int   $0x21

    .section .note.GNU-stack, "", @progbits

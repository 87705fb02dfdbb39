/* Installer entry.  DOS enters a .COM at PSP:0100h with CS = DS = ES = SS = PSP.  First
   make sure the processor is a 386 or later, using only 8086 instructions; then move to
   the image's own segment (PSP + 10h, where offset 0 is the image's first byte), give
   the compiled code a stack and 32-bit-clean registers, and run the installer. */
    .code16
    .section .text.installer_entry, "ax"
    .globl installer_entry
installer_entry:
    pushf
    pushf                               /* FLAGS bits 12-15 tell the processor apart: */
    pop   %ax                           /* always set on an 8086/8088, */
    and   $0x0FFF, %ax                  /* always clear on a 286 in real mode */
    push  %ax
    popf
    pushf
    pop   %ax
    and   $0xF000, %ax
    cmp   $0xF000, %ax
    je    not_386
    mov   $0x7000, %ax
    push  %ax
    popf
    pushf
    pop   %ax
    test  $0x7000, %ax
    jz    not_386
    popf

    mov   %cs, %bx                      /* bx = PSP */
    mov   %bx, %ax
    add   $0x10, %ax
    mov   %ax, %ds
    mov   %ax, %es
    cli
    mov   %ax, %ss
    movl  $0xFEF0, %esp
    sti
    push  %ax
    push  $in_image_segment
    lret
in_image_segment:
    xorl  %ebp, %ebp
    movzwl %bx, %eax                    /* installer_main(psp) */
    cld
    calll installer_main
1:  hlt
    jmp   1b

not_386:
    popf
    mov   $(not_386_message + 0x100), %dx   /* still addressed from the PSP */
    mov   $0x09, %ah
    int   $0x21
    mov   $0x4C00, %ax
    int   $0x21

not_386_message:
    .ascii "  This program needs an 80386 or later processor.\r\n$"

    .section .note.GNU-stack, "", @progbits

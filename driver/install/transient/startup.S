/* Installer entry, reached with CS = the code segment.  First make sure the processor
   is a 386 or later, using only 8086 instructions; then give the compiled code its data
   segment (PSP + 10h, the image's first byte) in DS, ES and SS, the installer's stack
   and 32-bit-clean registers, and run the installer.  finish_installation is its last
   step. */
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

    mov   %cs, %ax
    sub   $code_file_paragraphs, %ax    /* the data segment, PSP + 10h */
    mov   %ax, %ds
    mov   %ax, %es
    cli
    mov   %ax, %ss
    movl  $installer_stack_top, %esp
    sti
    sub   $0x10, %ax
    xorl  %ebp, %ebp
    movzwl %ax, %eax                    /* installer_main(psp) */
    cld
    calll installer_main
1:  hlt
    jmp   1b

not_386:
    popf
    push  %cs
    pop   %ds
    mov   $not_386_message, %dx
    mov   $0x09, %ah
    int   $0x21
    mov   $0x4C00, %ax
    int   $0x21

not_386_message:
    .ascii "  This program needs an 80386 or later processor.\r\n$"

/* finish_installation(EAX = the resident data segment, EDX = the bytes of resident code
   with the copied record, ECX = the paragraphs to keep; the INT 7Fh handler and, when
   the word guard_wanted is 1, the INT 10h handler at their offsets in the resident code
   segment): moves the resident data down from this data segment (PSP + 10h) to its
   resident place over the PSP's tail, the resident code down from this code segment to
   the paragraph after the driver's stack, points the vectors at it and ends, staying
   resident.  Both moves go to lower addresses, so they copy upwards, a double word at
   a time (the data ends on a paragraph, the code's last double word ends inside its
   last paragraph).  It runs on the driver's stack of the resident copy, the one place
   that neither move writes, and only transient code: the resident code that the move
   overwrites is never called again from here. */
    .globl finish_installation
finish_installation:
    mov   guard_wanted, %bp             /* transient data: read before the move */
    mov   %ax, %es
    cli
    mov   %ax, %ss
    mov   $installer_stack_top, %sp     /* the top of the resident driver's stack */
    sti
    mov   %cx, %bx                      /* paragraphs */
    cld
    xor   %si, %si
    xor   %di, %di
    mov   $resident_data_dwords, %cx
    rep movsl                           /* DS:0 -> ES:0 */
    mov   %es, %ax
    add   $driver_stack_paragraphs, %ax
    mov   %ax, %es                      /* the resident code segment */
    lea   3(%edx), %cx
    shr   $2, %cx
    push  %cs
    pop   %ds
    xor   %si, %si
    xor   %di, %di
    rep movsl                           /* CS:0 -> ES:0 */
    xor   %dx, %dx
    mov   %dx, %fs                      /* the vector table */
    cli
    movw  $ai_query, %fs:0x7F * 4
    mov   %es, %fs:0x7F * 4 + 2
    cmp   $1, %bp
    jne   2f
    movw  $int10_guard, %fs:0x10 * 4
    mov   %es, %fs:0x10 * 4 + 2
2:  sti
    mov   %bx, %dx
    mov   $0x3100, %ax
    int   $0x21

    .section .note.GNU-stack, "", @progbits

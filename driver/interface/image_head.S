/* First bytes of the image: the start-up jump, the signature that tells a resident copy
   of this program from anything else on INT 7Fh, and the jump into the code segment.
   DOS enters the .COM at PSP:0100h, that is at the image's first byte, with CS = the
   PSP; these few instructions are 8086 code, so that an older processor gets as far
   as the installer's processor check. */
    .code16

    .section .startup_jump, "aw"
    .globl startup_jump
startup_jump:
    .byte 0xE9                          /* jmp near startup_stub (3 bytes) */
    .word startup_stub - (startup_jump + 3)
    nop
    nop

    .section .signature, "aw"
    .globl signature
signature:
    .ascii "TOMBU  V1.00"               /* character 5 becomes the build digit */

/* CS = the PSP: on to installer_entry in the code segment, PSP + 10h + the data
   segment's paragraphs in the image. */
    .section .startup_stub, "aw"
startup_stub:
    mov   %cs, %ax
    add   $(0x10 + code_file_paragraphs), %ax
    push  %ax
    mov   $installer_entry, %ax
    push  %ax
    lret

    .section .note.GNU-stack, "", @progbits

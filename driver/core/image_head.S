/* First bytes of the image: the start-up jump to the installer and the signature that
   tells a resident copy of this program from anything else on INT 7Fh. */
    .code16

    .section .startup_jump, "ax"
    .globl startup_jump
startup_jump:
    .byte 0xE9                          /* jmp near installer_entry (3 bytes) */
    .word installer_entry - (startup_jump + 3)
    nop
    nop

    .section .signature, "aw"
    .globl signature
signature:
    .ascii "TOMBU  V1.00"               /* character 5 becomes the build digit */

    .section .note.GNU-stack, "", @progbits

/* The interrupt handlers HOOKTSR leaves resident. */
    .code16
    .text
    .globl silent_handler, chain_7f, chain_10, old_7f, old_10

/* Returns at once: registers and flags as the caller had them. */
silent_handler:
    iret

/* Pass the request on to the handler found before. */
chain_7f:
    ljmp  *%cs:old_7f
chain_10:
    ljmp  *%cs:old_10

    .data
    .balign 2
old_7f: .word 0, 0
old_10: .word 0, 0

    .section .note.GNU-stack, "", @progbits

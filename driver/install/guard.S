/* int10_guard: the driver's INT 10h handler.  While the adapter is open it swallows
   every video BIOS request except the font-information query (AX = 1130h), so other
   programs cannot disturb the AI's screen; while it is closed it passes requests on,
   first enabling the text planes 0 and 1 when the BIOS is in a text mode, so console
   output reaches the text screen.  Runs on the caller's stack, touches no driver
   state but open_flag (in the driver's data segment) and the saved vector. */
    .code16
    .text
    .globl int10_guard, guard_chain
    .balign 2
guard_chain:    .word 0, 0              /* the video BIOS found at installation */

int10_guard:
    push  %ds
    mov   %cs:driver_data, %ds
    cmpb  $1, open_flag
    pop   %ds
    jne   1f
    cmp   $0x1130, %ax
    je    1f
    iret                                /* swallowed, registers and flags as they came */
1:  push  %ds
    push  $0x40
    pop   %ds
    cmpb  $3, 0x49                      /* BIOS video mode */
    pop   %ds
    ja    2f
    push  %ax
    push  %dx
    mov   $0x3C4, %dx
    mov   $0x0302, %ax                  /* sequencer map mask = 03h */
    out   %ax, %dx
    pop   %dx
    pop   %ax
2:  pushf                               /* call the BIOS as an interrupt handler; */
    lcall *%cs:guard_chain
    iret                                /* the caller gets back its own flags */

    .section .note.GNU-stack, "", @progbits

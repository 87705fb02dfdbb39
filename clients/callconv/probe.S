/* probe_call: makes one INT 7Fh or one far AI call with every register the caller can
   see set from probe_in, and records what came back in probe_out.  Called from the
   compiled code (calll/retl); saves all of its state and reaches its own variables
   through CS, because DS, ES, FS and GS carry patterns during the call.

   probe_kind 0: INT 7Fh.  1: far call through probe_target with probe_block pushed
   (segment first) as the parameter pointer. */
    .code16

/* RegisterSet offsets (record.h). */
    .set R_EAX, 0
    .set R_EBX, 4
    .set R_ECX, 8
    .set R_EDX, 12
    .set R_ESI, 16
    .set R_EDI, 20
    .set R_EBP, 24
    .set R_ESP_HIGH, 28
    .set R_DS, 30
    .set R_ES, 32
    .set R_FS, 34
    .set R_GS, 36
    .set R_FLAGS, 38

    .bss
    .globl probe_in, probe_out, probe_kind, probe_target, probe_block
    .globl probe_sp_before, probe_ss_before, probe_esp_after, probe_ss_after
    .balign 4
probe_in:        .skip 40
probe_out:       .skip 40
probe_target:    .skip 4
probe_block:     .skip 4
probe_esp_after: .skip 4
saved_esp:       .skip 4
probe_kind:      .skip 2
probe_sp_before: .skip 2
probe_ss_before: .skip 2
probe_ss_after:  .skip 2
saved_ss:        .skip 2

    .text
/* Loads the probe's registers; the flags come last, so nothing may follow but the call. */
.macro LOAD_REGISTERS
    mov   %sp, %cs:probe_sp_before
    mov   %ss, %cs:probe_ss_before
    mov   %cs:probe_in + R_ESP_HIGH, %ax
    shl   $16, %eax
    mov   %sp, %ax
    mov   %eax, %esp                    /* SP unchanged, the upper half patterned */
    mov   %cs:probe_in + R_ES, %es
    mov   %cs:probe_in + R_FS, %fs
    mov   %cs:probe_in + R_GS, %gs
    mov   %cs:probe_in + R_EAX, %eax
    mov   %cs:probe_in + R_EBX, %ebx
    mov   %cs:probe_in + R_ECX, %ecx
    mov   %cs:probe_in + R_EDX, %edx
    mov   %cs:probe_in + R_ESI, %esi
    mov   %cs:probe_in + R_EDI, %edi
    mov   %cs:probe_in + R_EBP, %ebp
    mov   %cs:probe_in + R_DS, %ds
    pushw %cs:probe_in + R_FLAGS
    popfw
.endm

    .globl probe_call
probe_call:
    pushal
    push  %ds
    push  %es
    push  %fs
    push  %gs
    pushfl
    mov   %ss, %cs:saved_ss
    mov   %esp, %cs:saved_esp
    cmpw  $0, %cs:probe_kind
    jne   far_call
    LOAD_REGISTERS
    int   $0x7F
    jmp   record
far_call:
    pushw %cs:probe_block + 2
    pushw %cs:probe_block
    LOAD_REGISTERS
    lcallw *%cs:probe_target
record:
    mov   %esp, %cs:probe_esp_after
    mov   %ss, %cs:probe_ss_after
    mov   %eax, %cs:probe_out + R_EAX
    mov   %ebx, %cs:probe_out + R_EBX
    mov   %ecx, %cs:probe_out + R_ECX
    mov   %edx, %cs:probe_out + R_EDX
    mov   %esi, %cs:probe_out + R_ESI
    mov   %edi, %cs:probe_out + R_EDI
    mov   %ebp, %cs:probe_out + R_EBP
    mov   %ds, %cs:probe_out + R_DS
    mov   %es, %cs:probe_out + R_ES
    mov   %fs, %cs:probe_out + R_FS
    mov   %gs, %cs:probe_out + R_GS
    pushfw                              /* one word on whatever stack came back */
    popw  %cs:probe_out + R_FLAGS
    mov   %cs:saved_ss, %ss
    mov   %cs:saved_esp, %esp
    popfl
    pop   %gs
    pop   %fs
    pop   %es
    pop   %ds
    popal
    retl

    .section .note.GNU-stack, "", @progbits

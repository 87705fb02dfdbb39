/* The only door into the resident driver: the INT 7Fh query, the table of 59 far entry
   points and the gateway every AI call passes through.

   Calling convention of an entry: the caller pushes a far pointer to its parameter
   block (segment first) and makes a far call; the callee removes the pointer.  The
   caller's registers come back unchanged, all 32 bits of them, FS and GS included
   (the compiled handlers use them); DF is clear and IF set on return.

   Handlers run on the driver's own stack with DS = ES = SS = the driver's data
   segment; CS is its code segment, which holds these variables and the entry table. */
    .code16
    .text

/* Variables kept in the code segment, in this order in front of the entry table: a
   resident copy's removal reads the two words before entry_table. */
    .globl caller_stack, driver_stack, driver_data, resident_psp, entry_table
    .balign 2
caller_stack:   .word 0, 0          /* SS, SP of the call in progress */
driver_stack:   .word 0, 0          /* SS, SP of the driver's stack (SP = its top) */
driver_data:    .word 0             /* DS of the handlers */
resident_psp:   .word 0             /* PSP of this resident copy */

/* entry_table: 59 far pointers to the entry stubs; the segment words are filled in
   at start-up (a .COM carries no relocations). */
entry_table:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58
    .word entry_stub_\n, 0
    .endr
    .globl entry_table_end
entry_table_end:

/* entry_stub n: a near call of the gateway, 3 bytes long, so that the return address
   it pushes gives the gateway the function number: (address - entry_stub_0 - 3) / 3. */
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58
entry_stub_\n:
    call  gateway
    .endr
    .if . - entry_stub_0 - 59 * 3
    .error "each entry stub must take 3 bytes"
    .endif

/* gateway.  Caller's stack on entry: the stub's return address, return IP, return
   CS, parameter offset, parameter segment.  The caller's ESP is pushed first, so that
   its upper half comes back (POPAL passes over the ESP it saved); the switches of
   SS:SP need no CLI, since an interrupt waits for the instruction after a move to SS. */
    .globl gateway
gateway:
    pushl %esp
    pushal
    push  %ds
    push  %es
    push  %fs
    push  %gs
    mov   %sp, %bp
    mov   44(%bp), %ax                  /* the stub's return address */
    sub   $entry_stub_0 + 3, %ax        /* 3 n, below 256 */
    aam   $3                            /* AH = n */
    movzbl %ah, %ebx
    movl  50(%bp), %ecx                 /* the parameter block's offset and segment */
    mov   %ss, %cs:caller_stack
    mov   %sp, %cs:caller_stack + 2
    mov   %cs:driver_stack, %ss
    movzwl %cs:driver_stack + 2, %esp   /* the compiled code addresses through ESP */
    sti
    mov   %cs:driver_data, %ax
    mov   %ax, %ds
    mov   %ax, %es
    cld
    movl  %ecx, param_block
    movzwl handler_table(%ebx,%ebx), %ebx   /* the handler's word */
    calll *%ebx
    mov   %cs:caller_stack, %ss
    mov   %cs:caller_stack + 2, %sp
    sti
    pop   %gs
    pop   %fs
    pop   %es
    pop   %ds
    popal
    popl  %esp
    add   $2, %sp                       /* drop the stub's return address */
    cld
    lret  $4

/* The parameter block's fields for the handlers (gateway/call.h): near routines with a
   16-bit return address, called with the field's offset in AX and a value to write in
   DL or DX; they return the byte or word read in AL or AX and change ECX, EDX and the
   flags besides. */
    .globl block_read8, block_read16, block_write8, block_write16
block_read8:
    lfs   param_block, %dx
    add   %ax, %dx
    movzwl %dx, %edx
    movb  %fs:(%edx), %al
    retw
block_read16:
    lfs   param_block, %dx
    add   %ax, %dx
    movzwl %dx, %edx
    movw  %fs:(%edx), %ax
    retw
block_write8:
    lfs   param_block, %cx
    add   %ax, %cx
    movzwl %cx, %ecx
    movb  %dl, %fs:(%ecx)
    retw
block_write16:
    lfs   param_block, %cx
    add   %ax, %cx
    movzwl %cx, %ecx
    movw  %dx, %fs:(%ecx)
    retw

/* INT 7Fh: AX = 0105h returns the entry table in CX:DX with carry clear; any other AX
   returns carry set with every register unchanged.  The carry is changed in the flags
   image the IRET restores. */
    .globl ai_query
ai_query:
    push  %bp
    mov   %sp, %bp
    cmp   $0x0105, %ax
    jne   1f
    mov   %cs, %cx
    mov   $entry_table, %dx
    andb  $0xFE, 6(%bp)
    pop   %bp
    iret
1:  orb   $0x01, 6(%bp)
    pop   %bp
    iret

    .section .note.GNU-stack, "", @progbits

/* Entries of the six image operations and the four copy operations of the 256-colour
   back end: each puts the arguments it was called with (EAX the data pointer or the
   source's x, DX and CX the next two, then one dword per word argument on the stack)
   into image_args (images.h) and calls its body, which takes them from there; then it
   returns as the compiled callers expect, taking its own stack arguments off (32-bit
   near return). */
    .code16
    .text

/* An entry: the number of bytes of its stack arguments and its body, then the common
   part. */
.macro IMAGE_ENTRY name, stack_words
    .globl \name
\name:
    pushl $(\stack_words * 4)
    pushl $\name\()_body
    jmp   image_entry
.endm

    IMAGE_ENTRY bk_image_write, 6
    IMAGE_ENTRY bk_image_write_mono, 7
    IMAGE_ENTRY bk_image_write_mixed, 12
    IMAGE_ENTRY bk_image_write_mono_mixed, 12
    IMAGE_ENTRY bk_image_read, 6
    IMAGE_ENTRY bk_image_read_plane, 7
    IMAGE_ENTRY bk_copy_rect, 3
    IMAGE_ENTRY bk_copy_rect_mixed, 6
    IMAGE_ENTRY bk_copy_plane, 6
    IMAGE_ENTRY bk_copy_plane_mixed, 10

/* Stack: the body, the bytes of stack arguments, the return address, the arguments;
   the low word of each argument's dword goes into image_args. */
image_entry:
    mov   %eax, image_args
    mov   %dx, image_args+4
    mov   %cx, image_args+6
    pushl %esi
    pushl %edi
    lea   20(%esp), %si
    mov   $image_args+8, %di
    mov   12(%esp), %cx
    shr   $2, %cx
1:  lodsl %ss:(%si)
    stosw
    loop  1b
    popl  %edi
    popl  %esi
    popl  %eax
    calll *%eax
    popl  %ecx                          /* the bytes of stack arguments */
    popl  %edx                          /* the return address */
    add   %ecx, %esp
    pushl %edx
    retl

    .section .note.GNU-stack, "", @progbits

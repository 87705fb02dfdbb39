# Calls a routine at offset 110h that pushes three words and calls a nested routine
# (at 120h) pushing one more: the lowest SP inside 110h-12Fh is FFF2h.
        .include "dos.inc"
        jmp     start
        .org    0x10
outer:  push    %ax
        push    %bx
        push    %cx
        call    inner
        pop     %cx
        pop     %bx
        pop     %ax
        ret
        .org    0x20
inner:  push    %dx
        pop     %dx
        ret
        .org    0x30
start:  push    %ax                     # outside the probed range: not counted
        push    %ax
        push    %ax
        push    %ax
        push    %ax
        push    %ax
        push    %ax
        pop     %ax
        pop     %ax
        pop     %ax
        pop     %ax
        pop     %ax
        pop     %ax
        pop     %ax
        call    outer
        exit    0

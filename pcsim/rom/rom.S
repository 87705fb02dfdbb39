# pcsim's ROM code at F000:0000: the entry points the host services by trapping on
# their first instruction, and the DOS console-output path through INT 10h.
        .code16
        .text

        .set DOS_DATA_SEG, 0x0060  # DOS data segment; the layout is in pcsim/src/dos_layout.h
        .set OUT_PTR, 0            # far pointer (offset, segment) to the bytes to print
        .set OUT_COUNT, 4          # how many bytes; 0 when there is nothing to print

# Table the host reads at offset 0: where each piece of this ROM is.
        .globl _start
_start:
rom_table:
        .word int21_entry
        .word call_return
        .word int_stubs
        .word service_stubs
        .word timer_handler
        .word window_function
        .word vesa_video_entry

# INT 21h. The host runs the DOS function at the trap with the caller's registers and
# flags image. Console output is left as a far pointer and a count in the DOS data
# segment; this routine prints those bytes with the video BIOS teletype through the
# vector table, so a resident INT 10h hook sees DOS output as on a real PC. It writes
# nothing but the caller's stack, so a write watch sees only the program's own writes.
int21_entry:
        nop                        # trap: the DOS function
        push    %ds
        push    %ax
        mov     $DOS_DATA_SEG, %ax
        mov     %ax, %ds
        push    %cx
        mov     OUT_COUNT, %cx     # the host clears the count at the next INT 21h
        jcxz    2f
        push    %bx
        push    %si
        lds     OUT_PTR, %si
        cld
1:      lodsb
        mov     $0x0E, %ah
        mov     $0x0007, %bx
        int     $0x10
        loop    1b
        pop     %si
        pop     %bx
2:      pop     %cx
        pop     %ax
        pop     %ds
        iret

# INT 08h, IRQ 0 of the timer, as a resident program's timer hook would take it: every
# register saved (40 bytes), then 12 words of a pattern that changes with the interrupted
# IP (24 bytes), so that whatever lay below the interrupted code's SP is overwritten;
# the EOI; everything restored. 64 bytes on the current stack; it writes nothing else.
        .set TIMER_PATTERN_WORDS, 12
timer_handler:
        pushal
        push    %ds
        push    %es
        push    %fs
        push    %gs
        mov     %sp, %bp
        mov     40(%bp), %ax       # the interrupted IP
        xor     $0x5AA5, %ax
        mov     %ax, %ds           # other segment registers while it runs
        mov     %ax, %es
        std
        mov     $TIMER_PATTERN_WORDS, %cx
1:      rol     $3, %ax
        xor     %cx, %ax
        push    %ax
        loop    1b
        add     $2 * TIMER_PATTERN_WORDS, %sp
        mov     $0x20, %al         # non-specific EOI
        out     %al, $0x20
        pop     %gs
        pop     %fs
        pop     %es
        pop     %ds
        popal
        iret

# The VESA board's window function, whose far address the VBE mode information gives:
# BH = 0 sets window BL (0 = A, 1 = B) to position DX, BH = 1 returns window BL's
# position in DX. AX = 004Fh, or 014Fh for a BH or BL other than 0 or 1 (then DX is as
# it was; BL = 1 is refused too on a board with one window). Only AX, DX and the flags
# change, and the stack holds nothing but the caller's return address. The positions
# are pcsim's own ports 3DCh (A) and 3DEh (B), one word each, in units of the window
# granularity.
        .set WINDOW_PORT_A, 0x3DC
        # The BX bits that must be clear, a word the video BIOS writes into its ROM
        # tables (rom_vbe_window_mask in pcsim/vga/include/pcsim/vga/video_bios.h):
        # FEFEh with two windows, FEFFh with one, FFFFh (no window) on other boards.
        .set VBE_WINDOW_MASK, 0xC7C0
window_function:
        test    %cs:VBE_WINDOW_MASK, %bx
        jnz     2f
        xchg    %ax, %dx           # AX = the position to set
        mov     $WINDOW_PORT_A, %dx
        add     %bl, %dl           # 3DCh + 2 x BL (DCh + 2 does not carry)
        add     %bl, %dl
        test    %bh, %bh
        jnz     1f
        out     %ax, %dx
        mov     $0x004F, %ax
        lret
1:      in      %dx, %ax
        mov     %ax, %dx
        mov     $0x004F, %ax
        lret
2:      mov     $0x014F, %ax
        lret

# INT 10h on the VESA board: AX = 4F05h (window control, BH and BL as for the window
# function) runs here through the window function, as a real BIOS's dispatcher would,
# so its instructions count; every other function goes on to the host's video BIOS at
# INT 10h's service stub. 10 bytes of stack with the INT's frame.
vesa_video_entry:
        cmp     $0x4F05, %ax
        jne     service_stubs + 2 * 0x10
        push    %cs
        call    window_function
        iret

# Return address of the host's far calls and software interrupts: reaching it ends the call.
call_return:
        nop                        # trap: the call returned
        hlt

# "INT n" followed by a return trap, one per vector: the host's way to issue INT n.
        .balign 16
int_stubs:
        .set n, 0
        .rept 256
        .byte 0xCD, n
        nop                        # trap: the interrupt returned
        .set n, n + 1
        .endr

# One "trap; IRET" per vector: the default target of every vector. The trap is armed
# only for vectors that have a host service; the others just return.
        .balign 16
service_stubs:
        .rept 256
        nop
        iret
        .endr

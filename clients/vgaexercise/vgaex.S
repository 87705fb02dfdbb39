# VGAEX.COM: exercises the board's VGA logic in modes 12h, 37h (16 colours, planar) and
# 2Eh, 38h (256 colours) and writes what it reads back to VGAEX.BIN, so that two
# machines can be compared byte for byte.
#
# For each mode the file holds, in this order, each block starting with FFh, the mode
# number and a block number:
#   1  BIOS state: AH=0Fh (AL, AH, BH), data bytes 49h, 4Ah, 84h, 85h, AX=1130h BH=6
#      (CL, DL), AX=1A00h (AL, BL), CRTC 37h, the writable low nibble of CRTC 33h
#   2  the graphics-controller table in bank 0: four planes of the target byte per case
#   3  the same table in bank 1
#   4  read mode 1: one byte per colour compare / don't care pair
#   5  banks: (planar) a byte written in banks 0-7 read back from banks 0-7, split
#      read/write banks, a latch copy from bank 1 to bank 0; (256 colours, chain-4)
#      bytes across the end of bank 0, split banks, one byte in each of the 16 banks
#   6  (256 colours) planes written with chain-4 cleared read back as packed pixels,
#      and packed pixels read back as planes
# In the 256-colour modes blocks 2 to 4 run with chain-4 cleared.
#   7  DAC: a written triple read back (6 bits), attribute register write and read back
#   8  the vertical-retrace bit: 1 when a polling loop saw it rise and fall
#   9  set mode with bit 7: the kept byte, AH=0Fh AL, data byte 87h bit 7
#  10  after a plain mode set: attribute registers 00h-14h and the 256 DAC entries
#  11  64 bytes drawn with write mode 2 under a changing bit mask (planar: four planes
#      each) or stored across the end of bank 0 (256 colours), read back
# Then mode 03h: block 1, and block 12: the cursor after 02h as 03h and the CRTC report
# it, text-buffer words written and read at B800h.
# Everything stays inside what both machines emulate alike: rotate count 0, map mask
# 0Fh for direct 256-colour accesses, CRTC 37h only read, CRTC 33h restored.
    .code16
    .intel_syntax noprefix
    .text
    .globl _start

    .set TARGET, 0x0010
    .set OTHER, 0x0020

_start:
    cld
    mov ax, 0xA000
    mov gs, ax
    mov di, offset buffer

    mov al, 0x12
    call run_planar
    mov al, 0x37
    call run_planar
    mov al, 0x2E
    call run_packed
    mov al, 0x38
    call run_packed

    call run_text

    mov ah, 0x3C                # create VGAEX.BIN
    xor cx, cx
    mov dx, offset filename
    int 0x21
    jc fail
    mov bx, ax
    mov ah, 0x40
    mov cx, di
    sub cx, offset buffer
    mov dx, offset buffer
    int 0x21
    jc fail
    mov ah, 0x3E
    int 0x21
    mov ax, 0x4C00
    int 0x21
fail:
    mov ax, 0x4C01
    int 0x21

# ---- one mode ----

# AL = planar mode number
run_planar:
    mov byte ptr [gc5_base], 0x00
    call common_start
    call planar_banks
    jmp common_end

# AL = 256-colour mode number
run_packed:
    mov byte ptr [gc5_base], 0x40
    call common_start
    call packed_banks
    mov bl, 6
    call block
    call layout
    jmp common_end

# Chain-4 on and off in the 256-colour modes (sequencer memory mode 0Eh / 06h); in the
# planar modes they do nothing.
chain4_off:
    push ax
    mov ah, 0x06
    jmp 1f
chain4_on:
    push ax
    mov ah, 0x0E
1:  cmp byte ptr [gc5_base], 0
    je 2f
    mov al, 4
    call seq_out
2:  pop ax
    ret

# Block 6: planes written with chain-4 off read back as packed pixels, and packed pixels
# read back as planes.
layout:
    call chain4_off
    xor al, al
    call bank_out
    mov bx, TARGET
    mov si, offset target_initial
    call fill4
    call chain4_on
    mov bx, TARGET * 4
    mov cx, 4
1:  mov al, gs:[bx]
    stosb
    inc bx
    loop 1b
    mov bx, OTHER * 4
    mov al, 0xA1
2:  mov gs:[bx], al
    inc bx
    inc al
    cmp al, 0xA5
    jb 2b
    call chain4_off
    mov bx, OTHER
    call dump4
    jmp chain4_on

# Sets mode AL, writes blocks 1 to 4.
common_start:
    mov [mode], al
    xor ah, ah
    push di
    int 0x10
    pop di
    mov bl, 1
    call block
    call bios_state
    call chain4_off             # 256 colours: the graphics controller's planar path
    call gc_defaults
    mov bl, 2
    call block
    xor al, al
    call bank_out
    call gc_table
    mov bl, 3
    call block
    mov al, 0x11
    call bank_out
    call gc_table
    xor al, al
    call bank_out
    mov bl, 4
    call block
    call read_mode1
    call chain4_on
    mov bl, 5
    jmp block

# Writes blocks 7 to 9.
common_end:
    xor al, al
    call bank_out
    call gc_defaults
    mov bl, 7
    call block
    call dac_and_attr
    mov bl, 8
    call block
    call retrace
    mov bl, 9
    call block
    call keep_memory
    mov bl, 10
    call block
    call palettes
    mov bl, 11
    call block
    jmp window_dump

# Block header: FFh, mode, BL.
block:
    mov al, 0xFF
    stosb
    mov al, [mode]
    stosb
    mov al, bl
    stosb
    ret

# ---- block 1 ----

bios_state:
    push di
    mov ah, 0x0F
    int 0x10
    pop di
    stosb
    mov al, ah
    stosb
    mov al, bh
    stosb
    push es
    mov ax, 0x40
    mov es, ax
    mov al, es:[0x49]
    mov bl, es:[0x4A]
    mov cl, es:[0x84]
    mov ch, es:[0x85]
    pop es
    stosb
    mov al, bl
    stosb
    mov al, cl
    stosb
    mov al, ch
    stosb
    push di
    push es
    push bp
    mov ax, 0x1130
    mov bh, 6
    int 0x10
    pop bp
    pop es
    pop di
    mov al, cl
    stosb
    mov al, dl
    stosb
    push di
    mov ax, 0x1A00
    int 0x10
    pop di
    stosb
    mov al, bl
    stosb
    mov dx, 0x3D4
    mov al, 0x37
    out dx, al
    inc dx
    in al, dx
    stosb
    dec dx
    mov al, 0x33                # write NOT v, read back, restore v
    out dx, al
    inc dx
    in al, dx
    mov bl, al
    not al
    out dx, al
    in al, dx
    and al, 0x0F
    stosb
    mov al, bl
    out dx, al
    ret

# ---- blocks 2 and 3: the graphics-controller table ----

# Runs every case of gc_cases at the current bank; four bytes (planes 0-3) per case.
gc_table:
    mov si, offset gc_cases
    mov cx, (gc_cases_end - gc_cases) / 9
1:  push cx
    push si
    mov bx, TARGET
    mov si, offset target_initial
    call fill4
    mov bx, OTHER
    mov si, offset other_initial
    call fill4
    pop si
    mov al, 5
    mov ah, [si]
    or ah, [gc5_base]
    call gc_out
    mov al, 3
    mov ah, [si + 1]
    call gc_out
    mov al, 0
    mov ah, [si + 2]
    call gc_out
    mov al, 1
    mov ah, [si + 3]
    call gc_out
    mov al, 8
    mov ah, [si + 4]
    call gc_out
    mov al, 2
    mov ah, [si + 5]
    call seq_out
    mov bx, [si + 6]            # latch source offset
    mov al, gs:[bx]
    mov al, [si + 7 + 1]        # CPU byte
    mov gs:[TARGET], al
    call gc_defaults
    mov bx, TARGET
    call dump4
    add si, 9
    pop cx
    loop 1b
    ret

# ---- block 4: read mode 1 ----

read_mode1:
    mov bx, TARGET
    mov si, offset compare_initial
    call fill4
    mov si, offset compare_cases
    mov cx, (compare_cases_end - compare_cases) / 2
1:  mov al, 2
    mov ah, [si]
    call gc_out
    mov al, 7
    mov ah, [si + 1]
    call gc_out
    mov al, 5
    mov ah, 0x08
    or ah, [gc5_base]
    call gc_out
    mov al, gs:[TARGET]
    stosb
    add si, 2
    loop 1b
    jmp gc_defaults

# ---- block 5 ----

# A byte per bank 0-7 at 1234h, read back from banks 0-7 (planar banks repeat every
# four on a 1 MB board); then read bank 2 / write bank 1; then a latch copy with read
# bank 1 and write bank 0.
planar_banks:
    xor cx, cx
1:  mov al, cl
    shl al, 4
    or al, cl
    call bank_out
    mov al, cl
    add al, 0x30
    mov gs:[0x1234], al
    inc cx
    cmp cx, 8
    jb 1b
    xor cx, cx
2:  mov al, cl
    shl al, 4
    or al, cl
    call bank_out
    mov al, gs:[0x1234]
    stosb
    inc cx
    cmp cx, 8
    jb 2b
    mov al, 0x21
    call bank_out
    mov dx, 0x3CD
    in al, dx
    stosb
    mov byte ptr gs:[0x2000], 0x5A
    mov al, gs:[0x2000]
    stosb
    mov al, 0x11
    call bank_out
    mov al, gs:[0x2000]
    stosb
    # latch copy: four planes of bank 1 offset 3000h to bank 0 offset 3100h
    mov bx, 0x3000
    mov si, offset target_initial
    call fill4
    mov al, 0x10
    call bank_out
    mov al, 5
    mov ah, 0x01
    call gc_out
    mov al, gs:[0x3000]
    mov gs:[0x3100], al
    call gc_defaults
    xor al, al
    call bank_out
    mov bx, 0x3100
    jmp dump4

# Chain-4 packed pixels: 16 bytes across the end of bank 0, read back with the same
# and with split banks; then one byte in each bank 0-15, read back.
packed_banks:
    xor al, al
    call bank_out
    mov bx, 0xFFF8
    mov al, 1
1:  mov gs:[bx], al
    inc al
    inc bx
    jnz 1b
    mov al, 0x11
    call bank_out
    xor bx, bx
    mov al, 9
2:  mov gs:[bx], al
    inc al
    inc bx
    cmp bx, 8
    jb 2b
    xor al, al
    call bank_out
    mov bx, 0xFFF8
3:  mov al, gs:[bx]
    stosb
    inc bx
    jnz 3b
    mov al, 0x10                # read bank 1, write bank 0
    call bank_out
    xor bx, bx
4:  mov al, gs:[bx]
    stosb
    inc bx
    cmp bx, 8
    jb 4b
    mov byte ptr gs:[0x100], 0x77
    mov dx, 0x3CD
    in al, dx
    stosb
    xor al, al
    call bank_out
    mov al, gs:[0x100]
    stosb
    xor cx, cx
5:  mov al, cl
    shl al, 4
    or al, cl
    call bank_out
    mov al, cl
    add al, 0x40
    mov gs:[0x4321], al
    inc cx
    cmp cx, 16
    jb 5b
    xor cx, cx
6:  mov al, cl
    shl al, 4
    or al, cl
    call bank_out
    mov al, gs:[0x4321]
    stosb
    inc cx
    cmp cx, 16
    jb 6b
    xor al, al
    jmp bank_out

# ---- block 7: DAC and attribute controller ----

dac_and_attr:
    mov dx, 0x3C8
    mov al, 0x40
    out dx, al
    inc dx
    mov al, 0xFF
    out dx, al
    mov al, 0x15
    out dx, al
    mov al, 0x2A
    out dx, al
    mov dx, 0x3C7
    mov al, 0x40
    out dx, al
    mov dx, 0x3C9
    mov cx, 3
1:  in al, dx
    stosb
    loop 1b
    mov dx, 0x3C8
    in al, dx                   # the write index moved on
    stosb
    mov dx, 0x3DA
    in al, dx
    mov dx, 0x3C0
    mov al, 0x05
    out dx, al
    mov al, 0x2A
    out dx, al
    mov dx, 0x3DA
    in al, dx
    mov dx, 0x3C0
    mov al, 0x05
    out dx, al
    mov dx, 0x3C1
    in al, dx
    stosb
    mov dx, 0x3C0
    mov al, 0x20
    out dx, al
    ret

# ---- block 8 ----

retrace:
    mov dx, 0x3DA
    mov ebx, 0x01000000
1:  in al, dx                   # while in retrace
    test al, 8
    jz 2f
    dec ebx
    jnz 1b
2:  in al, dx                   # until the retrace starts
    test al, 8
    jnz 3f
    dec ebx
    jnz 2b
3:  in al, dx                   # until it ends
    test al, 8
    jz 4f
    dec ebx
    jnz 3b
4:  xor al, al
    test ebx, ebx
    setnz al
    stosb
    ret

# ---- block 9 ----

keep_memory:
    mov byte ptr gs:[0x0040], 0xC3
    mov al, [mode]
    or al, 0x80
    xor ah, ah
    push di
    int 0x10
    mov ah, 0x0F
    int 0x10
    pop di
    mov ah, al
    mov al, gs:[0x0040]
    stosb
    mov al, ah
    stosb
    push es
    mov ax, 0x40
    mov es, ax
    mov al, es:[0x87]
    pop es
    and al, 0x80
    stosb
    ret

# ---- block 10: the palettes a mode set loads ----

# Sets the mode again without bit 7, then reads attribute registers 00h-14h and the
# 256 DAC entries.
palettes:
    mov al, [mode]
    xor ah, ah
    push di
    int 0x10
    pop di
    xor cx, cx
1:  mov dx, 0x3DA
    in al, dx
    mov dx, 0x3C0
    mov al, cl
    out dx, al
    mov dx, 0x3C1
    in al, dx
    stosb
    inc cx
    cmp cx, 0x15
    jb 1b
    mov dx, 0x3C0
    mov al, 0x20
    out dx, al
    mov dx, 0x3C7
    xor al, al
    out dx, al
    mov dx, 0x3C9
    mov cx, 768
2:  in al, dx
    stosb
    loop 2b
    ret

# ---- block 11: video memory after a small drawing ----

# Draws 64 bytes with write mode 2 (planar) or plain stores (256 colours) and reads them
# back: planar as four planes per byte, 256 colours as bytes.
window_dump:
    call gc_defaults
    xor al, al
    call bank_out
    cmp byte ptr [gc5_base], 0
    jne 3f
    mov al, 5
    mov ah, 0x02
    call gc_out
    xor bx, bx
1:  mov al, 8
    mov ah, bl
    xor ah, 0x5A
    call gc_out
    mov al, gs:[bx]
    mov gs:[bx], bl
    inc bx
    cmp bx, 64
    jb 1b
    call gc_defaults
    xor bx, bx
2:  call dump4
    inc bx
    cmp bx, 64
    jb 2b
    ret
3:  mov bx, 0xFFE0
4:  mov al, bl
    mov gs:[bx], al
    mov al, gs:[bx]
    stosb
    inc bx
    jnz 4b
    ret

# ---- the text mode ----

# Mode 03h: BIOS state, the cursor through 02h/03h and the CRTC, the text buffer.
run_text:
    mov byte ptr [gc5_base], 0
    mov al, 0x03
    mov [mode], al
    xor ah, ah
    push di
    int 0x10
    pop di
    mov bl, 1
    call block
    call bios_state
    mov bl, 12
    call block
    push di
    mov ah, 0x02
    xor bh, bh
    mov dx, 0x050A
    int 0x10
    mov ah, 0x03
    xor bh, bh
    int 0x10
    pop di
    mov al, dl
    stosb
    mov al, dh
    stosb
    mov al, cl
    stosb
    mov al, ch
    stosb
    mov dx, 0x3D4
    mov al, 0x0E
    out dx, al
    inc dx
    in al, dx
    stosb
    dec dx
    mov al, 0x0F
    out dx, al
    inc dx
    in al, dx
    stosb
    push es
    mov ax, 0xB800
    mov es, ax
    mov word ptr es:[0], 0x1E41
    mov word ptr es:[3998], 0x7F42
    mov ax, es:[0]
    mov bx, es:[3998]
    mov cx, es:[2]
    pop es
    stosw
    mov ax, bx
    stosw
    mov ax, cx
    stosw
    ret

# ---- register and memory helpers ----

# AL = index, AH = value.
gc_out:
    push dx
    mov dx, 0x3CE
    out dx, ax
    pop dx
    ret

seq_out:
    push dx
    mov dx, 0x3C4
    out dx, ax
    pop dx
    ret

# AL = bank register value.
bank_out:
    push dx
    mov dx, 0x3CD
    out dx, al
    pop dx
    ret

# Write mode 0, replace, no set/reset, bit mask FFh, read map 0, compare 0, don't care
# 0Fh, map mask 0Fh.
gc_defaults:
    push ax
    mov ax, 0x0000
    call gc_out
    mov ax, 0x0001
    call gc_out
    mov ax, 0x0002
    call gc_out
    mov ax, 0x0003
    call gc_out
    mov ax, 0x0004
    call gc_out
    mov al, 5
    mov ah, [gc5_base]
    call gc_out
    mov ax, 0x0F07
    call gc_out
    mov ax, 0xFF08
    call gc_out
    mov ax, 0x0F02
    call seq_out
    pop ax
    ret

# Writes the four bytes at SI into planes 0-3 at offset BX.
fill4:
    push cx
    call gc_defaults
    mov cx, 0
1:  mov ah, 1
    shl ah, cl
    mov al, 2
    call seq_out
    mov al, [si]
    mov gs:[bx], al
    inc si
    inc cx
    cmp cx, 4
    jb 1b
    call gc_defaults
    pop cx
    ret

# Appends the four plane bytes at offset BX (read mode 0 through the read map).
dump4:
    push cx
    xor cx, cx
1:  mov al, 4
    mov ah, cl
    call gc_out
    mov al, gs:[bx]
    stosb
    inc cx
    cmp cx, 4
    jb 1b
    call gc_defaults
    pop cx
    ret

    .data
filename: .asciz "VGAEX.BIN"
mode: .byte 0
gc5_base: .byte 0

# Initial plane bytes (planes 0-3) of the target and of the other latch source.
target_initial: .byte 0x44, 0x33, 0x22, 0x11
other_initial: .byte 0x0F, 0xF0, 0x3C, 0xC3
compare_initial: .byte 0xF0, 0xCC, 0xAA, 0x00

# Graphics-controller cases, 9 bytes each: GC 05h write mode, GC 03h function, GC 00h
# set/reset, GC 01h enable set/reset, GC 08h bit mask, map mask, latch source (word),
# CPU byte.
gc_cases:
    .byte 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0xA5
    .byte 0x00, 0x00, 0x00, 0x00, 0xFF, 0x05; .word TARGET; .byte 0xA5
    .byte 0x00, 0x00, 0x00, 0x00, 0x0F, 0x0F; .word TARGET; .byte 0xA5
    .byte 0x00, 0x00, 0x00, 0x00, 0x0F, 0x0F; .word OTHER;  .byte 0x00
    .byte 0x00, 0x00, 0x0A, 0x0F, 0xFF, 0x0F; .word TARGET; .byte 0xA5
    .byte 0x00, 0x00, 0x0A, 0x03, 0xFF, 0x0F; .word TARGET; .byte 0xA5
    .byte 0x00, 0x08, 0x00, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0xF0
    .byte 0x00, 0x10, 0x00, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0x0F
    .byte 0x00, 0x18, 0x00, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0xFF
    .byte 0x00, 0x18, 0x0F, 0x0F, 0x81, 0x0F; .word TARGET; .byte 0x00
    .byte 0x00, 0x08, 0x05, 0x0F, 0x3C, 0x0E; .word OTHER;  .byte 0x00
    .byte 0x01, 0x18, 0x0F, 0x0F, 0x00, 0x0F; .word OTHER;  .byte 0x00
    .byte 0x01, 0x00, 0x00, 0x00, 0xFF, 0x06; .word OTHER;  .byte 0x00
    .byte 0x02, 0x00, 0x00, 0x0F, 0xFF, 0x0F; .word TARGET; .byte 0x05
    .byte 0x02, 0x00, 0x00, 0x00, 0xF0, 0x0F; .word TARGET; .byte 0x05
    .byte 0x02, 0x10, 0x00, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0x0C
    .byte 0x02, 0x18, 0x00, 0x00, 0x5A, 0x0B; .word OTHER;  .byte 0x0E
    .byte 0x03, 0x00, 0x06, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0x3C
    .byte 0x03, 0x00, 0x06, 0x0F, 0x0F, 0x0F; .word TARGET; .byte 0x3C
    .byte 0x03, 0x18, 0x0F, 0x00, 0xFF, 0x0F; .word TARGET; .byte 0xFF
    .byte 0x03, 0x00, 0x0F, 0x00, 0xFF, 0x08; .word TARGET; .byte 0xFF
    .byte 0x03, 0x08, 0x09, 0x00, 0x66, 0x0F; .word OTHER;  .byte 0xF0
gc_cases_end:

# Read mode 1 cases: colour compare, colour don't care.
compare_cases:
    .byte 0x07, 0x0F, 0x00, 0x0F, 0x05, 0x00, 0x01, 0x01, 0x02, 0x03, 0x08, 0x08, 0x0D, 0x0D
compare_cases_end:

buffer:

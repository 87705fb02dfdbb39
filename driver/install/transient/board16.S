/* The board-driver record of the 16-colour program, used for 512 KB and 1 MB boards. */
#include "install/display_vars.h"
    .code16
    .section .text.board16, "ax"
#include "install/transient/board_macros.inc"
#include "install/transient/board_vbe.inc"

    RECORD_HEADER b16, "SuperVGA, 512 KB+, 16 colours", 0x2A
    RECORD_TABLE  b16, b16_select_bank, b16_ignore, b16_ignore, b16_setup_mode, b16_program_bios_mode, b16_save_font_area, b16_restore_font_area

b16_select_bank:
    SELECT_BANK 0xFF

/* The planar modes have no separate read and write banks here. */
b16_ignore:
    retl

/* setup_mode: 640 x 480 (BIOS 12h) when (mode AND 3) = 1, else 1024 x 768 (BIOS 37h). */
b16_setup_mode:
    push  %bx
    push  %ax
    mov   %ax, %bx
    movb  $0x08, DV_BOARD_CAPS(%bx)
    mov   %dx, %ax
    and   $3, %ax
    mov   %ax, DV_MODE_RESULT(%bx)
    cmp   $1, %ax
    jne   1f
    movw  $0x92, DV_DISPLAY_MODE_CODE(%bx)
    movw  $80, DV_BYTES_PER_LINE(%bx)
    jmp   2f
1:  movw  $0xB7, DV_DISPLAY_MODE_CODE(%bx)
    movw  $128, DV_BYTES_PER_LINE(%bx)
2:  pop   %ax
    pop   %bx
    retl

b16_program_bios_mode:
    PROGRAM_BIOS_MODE

/* Graphics controller and sequencer as the font copies need them: no set/reset,
   replace, read map 0, all bits, all planes. */
b16_plain_registers:
    REG   0x3CE, 0x01, 0x00
    REG   0x3CE, 0x03, 0x00
    REG   0x3CE, 0x04, 0x00
    REG   0x3CE, 0x08, 0xFF
    REG   0x3C4, 0x02, 0x0F
    ret

/* save_font_area: plane 2 bytes 0000h-3FFFh of bank 0, 4 KB at a time, to offsets
   E800h-F7FFh of planes 3, 2, 1, 0 of bank 1 (off the visible screen). */
b16_save_font_area:
    KEEP_ALL_REGISTERS
    call  b16_plain_registers
    mov   $0x3CD, %dx
    in    %dx, %al
    push  %ax
    mov   $0x01, %al                    /* read bank 0, write bank 1 */
    out   %al, %dx
    REG   0x3CE, 0x04, 0x02             /* read plane 2 */
    mov   DV_WINDOW_SEGMENT(%bx), %ax
    mov   %ax, %ds
    mov   %ax, %es
    xor   %si, %si
    mov   $0x08, %bl                    /* map mask of plane 3 */
1:  mov   $0x3C4, %dx
    mov   $0x02, %al
    mov   %bl, %ah
    out   %ax, %dx
    mov   $0xE800, %di
    mov   $2048, %cx                    /* 4 KB as words: half the bus cycles */
    rep movsw
    shr   %bl
    jnz   1b
    pop   %ax
    mov   $0x3CD, %dx
    out   %al, %dx
    call  b16_plain_registers
    RESTORE_ALL_REGISTERS

/* restore_font_area: the reverse copy, planes 3 to 0 of bank 1 back to plane 2. */
b16_restore_font_area:
    KEEP_ALL_REGISTERS
    call  b16_plain_registers
    mov   $0x3CD, %dx
    in    %dx, %al
    push  %ax
    mov   $0x10, %al                    /* read bank 1, write bank 0 */
    out   %al, %dx
    REG   0x3C4, 0x02, 0x04             /* write plane 2 */
    mov   DV_WINDOW_SEGMENT(%bx), %ax
    mov   %ax, %ds
    mov   %ax, %es
    xor   %di, %di
    mov   $3, %bl                       /* read plane 3 first */
1:  mov   $0x3CE, %dx
    mov   $0x04, %al
    mov   %bl, %ah
    out   %ax, %dx
    mov   $0xE800, %si
    mov   $2048, %cx                    /* 4 KB as words: half the bus cycles */
    rep movsw
    dec   %bl
    jns   1b
    pop   %ax
    mov   $0x3CD, %dx
    out   %al, %dx
    call  b16_plain_registers
    RESTORE_ALL_REGISTERS

    RECORD_END b16

/* ---- Boards with a VBE: 640 x 480 through BIOS mode 12h when (mode AND 3) = 1, else
   1024 x 768 through VESA mode 104h.  Mode 12h has no bank 1 on such boards, so its
   entry puts the font area and the image save area into bank 0 after the screen. */
    VBE_RECORD_HEADER v16
    RECORD_TABLE  v16, v16_select_bank, v16_select_read_bank, v16_select_write_bank, v16_setup_mode, v16_program_bios_mode, v16_save_font_area, v16_restore_font_area
    VBE_RECORD_BLOCK v16

v16_setup_mode:
    VBE_SETUP_START v16
    mov   %dx, %ax
    and   $3, %ax
    mov   %ax, DV_MODE_RESULT(%bx)
    cmp   $1, %ax
    je    1f
    add   $VB_MODE_SIZE, %si            /* the 1024 x 768 entry */
1:  VBE_SETUP_COPY

v16_program_bios_mode:
    VBE_PROGRAM_BIOS_MODE

    VBE_BANKS v16, 0xFF

v16_plain_registers:
    REG   0x3CE, 0x01, 0x00
    REG   0x3CE, 0x03, 0x00
    REG   0x3CE, 0x04, 0x00
    REG   0x3CE, 0x08, 0xFF
    REG   0x3C4, 0x02, 0x0F
    ret

/* 4096 bytes from window offset SI of bank DH to window offset DI of bank DL: with two
   windows in one pass, the reading one at DH and the writing one at DL; with one window,
   whose two banks are never at it together, 256 at a time through the bounce buffer.
   SI and DI advance; BX = DisplayVars. */
v16_move_block:
    mov   %bx, %ax
    cmpb  $0, DV_BOARD_CAPS(%bx)
    je    2f
    push  %dx
    mov   %dh, %dl
    calll v16_select_read_bank
    pop   %dx
    calll v16_select_write_bank
    push  %ds
    mov   DV_WINDOW_SEGMENT(%bx), %es
    mov   DV_WINDOW_SEGMENT(%bx), %ds
    mov   $2048, %cx
    rep movsw
    pop   %ds
    ret
2:  mov   $16, %bp
1:  push  %dx
    mov   %dh, %dl
    mov   %bx, %ax
    calll v16_select_bank
    push  %di
    les   DV_BOUNCE_BUFFER(%bx), %di
    push  %ds
    mov   DV_WINDOW_SEGMENT(%bx), %ds
    mov   $128, %cx
    rep movsw
    pop   %ds
    pop   %di
    pop   %dx
    push  %dx
    calll v16_select_bank
    push  %si
    mov   DV_WINDOW_SEGMENT(%bx), %es
    push  %ds
    lds   DV_BOUNCE_BUFFER(%bx), %si
    mov   $128, %cx
    rep movsw
    pop   %ds
    pop   %si
    pop   %dx
    dec   %bp
    jnz   1b
    ret

/* save_font_area: plane 2 bytes 0000h-3FFFh of bank 0, 4 KB at a time, to the font area
   (bank and offset from setup_mode) of planes 3, 2, 1, 0. */
v16_save_font_area:
    KEEP_ALL_REGISTERS
    call  v16_plain_registers
    REG   0x3CE, 0x04, 0x02             /* read plane 2 */
    xor   %si, %si
    mov   $0x08, %al                    /* map mask of plane 3 */
1:  push  %ax
    mov   %al, %ah
    mov   $0x02, %al
    mov   $0x3C4, %dx
    out   %ax, %dx
    mov   DV_FONT_AREA_OFFSET(%bx), %di
    mov   DV_FONT_AREA_BANK(%bx), %dl
    xor   %dh, %dh
    call  v16_move_block
    pop   %ax
    shr   %al
    jnz   1b
    call  v16_plain_registers
    RESTORE_ALL_REGISTERS

/* restore_font_area: the reverse copy, planes 3 to 0 of the font area back to plane 2. */
v16_restore_font_area:
    KEEP_ALL_REGISTERS
    call  v16_plain_registers
    REG   0x3C4, 0x02, 0x04             /* write plane 2 */
    xor   %di, %di
    mov   $3, %al                       /* read plane 3 first */
1:  push  %ax
    mov   %al, %ah
    mov   $0x04, %al
    mov   $0x3CE, %dx
    out   %ax, %dx
    mov   DV_FONT_AREA_OFFSET(%bx), %si
    mov   DV_FONT_AREA_BANK(%bx), %dh
    xor   %dl, %dl
    call  v16_move_block
    pop   %ax
    dec   %al
    jns   1b
    call  v16_plain_registers
    RESTORE_ALL_REGISTERS

    RECORD_END v16

    .section .note.GNU-stack, "", @progbits

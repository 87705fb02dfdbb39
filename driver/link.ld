/* Image of a driver program: a data segment, then a code segment of its own.  DOS
   loads the image at PSP:0100h, so the data segment is PSP + 10h (offset 0 = the
   image's first byte) and the code segment starts at the paragraph after the data.
   Code and data each have up to 64 KB.  The compiled code runs with DS = ES = SS = the
   data segment; everything it reads lives there (constants and jump tables included),
   and function pointers are code-segment offsets.

   Data segment (what stays resident comes first):
     globals          start-up jump, signature at offset 5, the jump into the code
                      segment, resident data and tables
     transient data   the installer's stack (first, where the driver's 512-byte stack
                      lies after installation), data and messages
   Code segment:
     resident code    gateway, handlers, back end
     board space      280h bytes; the installer copies the board driver here (only
                      the copy's length stays resident)
     transient code   installer and board-driver records

   At installation the installer moves the resident data down to PSP + 6 (over the
   PSP's command tail and file control blocks, which nothing reads once the program is
   resident; the PSP's first 60h bytes stay) and the resident code and the copied record
   down to the paragraph after the driver's stack, so that nothing transient stays in
   memory. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(startup_jump)

/* Scratch of one call in PELVO-16.  The DAC save of a mode set holds the colours only
   while a mode is set, and each buffer below only within the drawing operation that
   fills it, so they lie in its memory: the rows of copies and images (plane_rows, then
   row_buffer after it, the two that one operation may use together), the one-bit image
   row (mono_row), the fill pattern's bytes of a row (pattern_row_bytes), the line
   pattern (pattern_copy), and the area fill's pattern rows (span_pattern_rows: 256
   bytes after pattern_row_bytes, through one HEAR, which fills rectangles meanwhile).
   planar16/copy.cpp checks that the first two fit; the others are smaller than
   plane_rows. */
PROVIDE(plane_rows = dac_save_mode);
PROVIDE(row_buffer = dac_save_mode + 4 * 128 + 2);
PROVIDE(mono_row = dac_save_mode);
PROVIDE(pattern_row_bytes = dac_save_mode);
PROVIDE(span_pattern_rows = dac_save_mode + 128);
PROVIDE(pattern_copy = dac_save_mode);

/* The copy in progress of PELVO256 lies in the block of its image operation in progress
   (copy.cpp checks that it fits). */
PROVIDE(copy_args = image_args);

SECTIONS
{
    . = 0;
    .globals : {
        KEEP(*(.startup_jump))
        ASSERT(. == 5, "the start-up jump must take exactly 5 bytes");
        KEEP(*(.signature))
        ASSERT(. == 17, "the signature must take exactly 12 bytes");
        KEEP(*(.startup_stub))
        EXCLUDE_FILE(*/transient/*) *(.data .data.* .rodata .rodata.*)
        EXCLUDE_FILE(*/transient/*) *(.bss .bss.* COMMON)
        . = ALIGN(16);
    }
    resident_data_end = .;
    .transient_data : {
        /* The installer's stack, where the driver's stack lies once resident. */
        . += 0x200;
        installer_stack_top = .;
        */transient/*(.rodata .rodata.* .data .data.*)
        */transient/*(.bss .bss.* COMMON)
        . = ALIGN(16);
    }
    /* For the installer's last step (startup.S), which moves the resident data and
       puts the resident code after the driver's stack. */
    resident_data_dwords = resident_data_end >> 2;
    driver_stack_paragraphs = installer_stack_top >> 4;
    code_file_offset = .;
    code_file_paragraphs = code_file_offset >> 4;
    ASSERT(code_file_offset <= 0x10000, "the data segment outgrows 64 KB")

    .resident 0 : AT(code_file_offset) {
        resident_code_start = .;
        EXCLUDE_FILE(*/transient/*) *(.text .text.*)
        . = ALIGN(16);
    }
    .board_space : {
        board_space = .;
        . += 0x280;
    }
    .transient : {
        transient_start = .;
        */transient/*(.text .text.*)
        transient_end = .;
    }
    ASSERT(transient_end <= 0x10000, "the code segment outgrows 64 KB")

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

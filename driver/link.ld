/* Image of a driver program: one 64 KB segment, linked at offset 0, loaded by DOS at
   PSP:0100h and run with CS = DS = ES = SS = PSP + 10h.

   Order (what stays resident comes first):
     driver globals   start-up jump, signature at offset 5, resident data and tables
     resident code    gateway, handlers, back end, ends with the board-driver space
     board space      200h bytes; the installer copies the board driver here
     transient        installer code and data, dropped at residency; the driver's
                      512-byte stack lies over it afterwards                        */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(startup_jump)

SECTIONS
{
    . = 0;
    .globals : {
        KEEP(*(.startup_jump))
        ASSERT(. == 5, "the start-up jump must take exactly 5 bytes");
        KEEP(*(.signature))
        ASSERT(. == 17, "the signature must take exactly 12 bytes");
        EXCLUDE_FILE(*/transient/*) *(.data .data.* .rodata .rodata.*)
        EXCLUDE_FILE(*/transient/*) *(.bss .bss.* COMMON)
        . = ALIGN(16);
    }
    .resident : {
        resident_code_start = .;
        EXCLUDE_FILE(*/transient/*) *(.text .text.*)
        . = ALIGN(16);
    }
    .board_space : {
        board_space = .;
        . += 0x200;
    }
    .transient : {
        transient_start = .;
        */transient/*(.text .text.*)
        */transient/*(.rodata .rodata.* .data .data.*)
        */transient/*(.bss .bss.* COMMON)
        transient_end = .;
    }
    ASSERT(transient_end <= 0xF000, "the image leaves no room for the installer's stack")

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

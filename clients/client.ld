/* Image of a client program: a plain .COM, linked at 0100h and run with
   CS = DS = ES = SS = PSP. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(client_start)

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.client_start)) *(.text .text.*) }
    .data : { *(.rodata .rodata.*) *(.data .data.*) }
    .bss : { __bss_start_client = .; *(.bss .bss.*) *(COMMON) }
    client_end = .;
    ASSERT(client_end <= 0xF000, "client program too large for its stack")
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

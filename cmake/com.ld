/* A .COM image: loaded at offset 100h of its segment, entry first. The link
   gives ELF, so that unused sections can be dropped; objcopy flattens it. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.*) }
    ASSERT(SIZEOF(.init_array) == 0, "global constructors are not run by the start-up code")
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    /* The stack lives above everything else, up to the end of the segment or
       of a smaller block; start-up refuses to run when DOS gave too little
       memory for the image, its data and 4 KB of stack. */
    __stack_floor = . + 0x1000;
    __paragraphs_needed = (__stack_floor + 15) / 16;
    ASSERT(__stack_floor <= 0xFFFE, "the program and its stack do not fit in one segment")
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

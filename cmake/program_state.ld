/* Added to the default script when a host program links the simulated PC.
   It gathers the data of the program code and of the platform code it
   shares between program_state_start and program_state_end, where each
   reset of the simulated PC puts back what was there before the first run:
   DOS starts every program with its image's data and the rest zeroed.
   That code is what the libraries named *_host hold, and the shared platform
   sources (pc/, not pc/sim/) that a test compiles in itself.
   These patterns are matched before the default script's, so they take
   these objects' data wherever the default script would put it; that
   includes their constants that hold addresses (.data.rel.ro), which
   putting back leaves as they are. Initialised data comes first: a section
   begun with zeroed data would be made NOBITS, and the linker warns when it
   then has to change that. Before .data, the section lies among the
   program's other writable data. */
SECTIONS
{
    program_state : {
        program_state_start = .;
        *_host.a:*(.data .data.*)
        EXCLUDE_FILE(*/pc/sim/*) */pc/*.o(.data .data.*)
        *_host.a:*(.bss .bss.* COMMON)
        EXCLUDE_FILE(*/pc/sim/*) */pc/*.o(.bss .bss.* COMMON)
        program_state_end = .;
    }
}
INSERT BEFORE .data;

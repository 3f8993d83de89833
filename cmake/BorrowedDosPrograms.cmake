# The real-mode programs of a host-only build: the .COM images of a g++
# build, in DOS_IMAGES_DIR. They stay the product byte for byte.
set(DOS_OUTPUT_DIR ${DOS_IMAGES_DIR})

# add_dos_program(NAME source...): NAME_com stands for the borrowed image.
function(add_dos_program name)
    add_custom_target(${name}_com)
endfunction()

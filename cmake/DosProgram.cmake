# Real-mode .COM programs, compiled by the host's g++ with -m16 and linked
# into a flat image by our linker script. The link optimises the whole
# program as one (-flto): calls across files inline and their arguments
# fold, which takes about a tenth off each image. Data is aligned only as
# the ABI asks (-malign-data=abi): no padding before the tables.
set(DOS_COMPILE_FLAGS
    -m16 -march=i386 -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
    -mno-80387 -fno-builtin -ffunction-sections -fdata-sections -mregparm=3 -fomit-frame-pointer -mpreferred-stack-boundary=2
    -malign-data=abi
    -flto)
set(DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/com.ld)
set(DOS_OUTPUT_DIR ${PROJECT_BINARY_DIR}/dos)

# add_dos_program(NAME source...): builds ${DOS_OUTPUT_DIR}/NAME.COM.
function(add_dos_program name)
    set(objects ${name}_dos_objects)
    add_library(${objects} OBJECT ${ARGN})
    target_compile_options(${objects} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${DOS_COMPILE_FLAGS}>
        $<$<COMPILE_LANGUAGE:ASM>:-m16>)
    target_include_directories(${objects} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/pc/dos/inline)
    set(com ${DOS_OUTPUT_DIR}/${name}.COM)
    add_custom_command(OUTPUT ${com}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR}
        COMMAND ${CMAKE_CXX_COMPILER} ${DOS_COMPILE_FLAGS} -nostdlib -no-pie
                -Wl,-m,elf_i386,-T,${DOS_LINKER_SCRIPT},--gc-sections,-z,noexecstack,--no-warn-rwx-segments,--build-id=none
                -Wl,-Map,${DOS_OUTPUT_DIR}/${name}.map -o ${DOS_OUTPUT_DIR}/${name}.elf $<TARGET_OBJECTS:${objects}>
        COMMAND ${CMAKE_OBJCOPY} -O binary ${DOS_OUTPUT_DIR}/${name}.elf ${com}
        # Every function's address, local ones too (the whole-program link
        # makes most of them local, and the map lists only global ones).
        COMMAND ${CMAKE_NM} -C ${DOS_OUTPUT_DIR}/${name}.elf > ${DOS_OUTPUT_DIR}/${name}.sym
        DEPENDS ${objects} $<TARGET_OBJECTS:${objects}> ${DOS_LINKER_SCRIPT}
        COMMAND_EXPAND_LISTS
        COMMENT "Linking ${name}.COM")
    add_custom_target(${name}_com ALL DEPENDS ${com})
endfunction()

# SANITIZE=ON builds the host side (the program code on the simulated PC,
# the simulated PC itself, the machine-code tier and the tests) with
# AddressSanitizer and UndefinedBehaviorSanitizer; any finding ends the test
# that meets it. The flags have no place in real-mode code, so such a build
# is host-only: it takes the .COM images of a plain build (DOS_IMAGES_DIR).
# Targets that need a sanitized build, such as fuzz targets, test SANITIZE.
option(SANITIZE "Build the host side with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SANITIZE)
    if(BUILDS_DOS_PROGRAMS)
        message(FATAL_ERROR "A sanitized build takes the .COM images of a plain build: "
                            "give it -DDOS_IMAGES_DIR=<that build>/dos")
    endif()
    set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    # Optimised a little, as the sanitizers' makers advise: the checked
    # tests then run in half the time they take unoptimised. -g gives the
    # reports their source lines.
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${SANITIZE_FLAGS};-O1;-g>")
    add_link_options(${SANITIZE_FLAGS})
endif()

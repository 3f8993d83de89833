# Fails when any object of a DOS program holds an x87 instruction: it
# must run on a 386SX or 486SX without a coprocessor. Every x87 mnemonic
# begins with "f" (fld, fadd, fwait ...), and no other one does.
foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND ${OBJDUMP} -d -m i8086 ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "objdump failed on ${object}")
    endif()
    string(REGEX MATCHALL "\n[ ]*[0-9a-f]+:\t[0-9a-f ]+\t[ ]*f[a-z0-9]*[^\n]*" x87 "${listing}")
    if(x87)
        message(FATAL_ERROR "x87 instructions in ${object}:${x87}")
    endif()
endforeach()
list(LENGTH OBJECTS count)
message(STATUS "${count} objects, no x87 instruction")

# Fuzzes TARGET for five seconds from a scratch copy of CORPUS, with
# DICTIONARY if there is one and inputs up to MAX_LEN bytes if given, so
# that what it adds stays out of the source tree. An input that runs for
# more than TIMEOUT seconds is a fault. A fault found is left beside the
# copy as SCRATCH-crash-... (or -timeout-, -leak-).
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${CORPUS}/ DESTINATION ${SCRATCH})
set(options -max_total_time=5 -seed=1 -timeout=${TIMEOUT} -artifact_prefix=${SCRATCH}-)
if(MAX_LEN)
    list(APPEND options -max_len=${MAX_LEN})
endif()
if(EXISTS ${DICTIONARY})
    list(APPEND options -dict=${DICTIONARY})
endif()
execute_process(COMMAND ${TARGET} ${options} ${SCRATCH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} found a fault: see the input it left as ${SCRATCH}-*")
endif()

# Run after a test program is built: one ctest entry for each of its test functions, as the program
# itself lists them with -functions, so that ctest -j runs them side by side and no list is kept
# by hand. Takes BINARY, NAME, OUTPUT, TIMEOUT.
execute_process(COMMAND ${BINARY} -functions OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME} -functions failed: ${result}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
    message(FATAL_ERROR "${NAME} -functions listed no test functions")
endif()
set(script "")
foreach(function ${functions})
    string(REPLACE "()" "" function "${function}")
    string(APPEND script "add_test([=[${NAME}.${function}]=] [=[${BINARY}]=] ${function})\n"
        "set_tests_properties([=[${NAME}.${function}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
        " TIMEOUT ${TIMEOUT} LABELS ${NAME})\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${script}")
# Left alone when nothing changed, so that ctest does not see a new file after every build.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

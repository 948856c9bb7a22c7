# Run after a test program is built: one ctest entry for each of its test functions, as the program
# itself lists them with -functions, so that ctest -j runs them side by side and no list is kept
# by hand; or, without PER_FUNCTION, one entry for the functions not in SKIPPABLE and one for each
# that is. Takes BINARY, NAME, OUTPUT, TIMEOUT, PER_FUNCTION, SKIPPABLE.
# A script has no project to set its policies (IN_LIST).
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${BINARY} -functions OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME} -functions failed: ${result}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
    message(FATAL_ERROR "${NAME} -functions listed no test functions")
endif()
# A function that skipped itself, with nothing failed, is reported skipped: QSKIP alone would pass.
# (initTestCase and cleanupTestCase pass in every run.)
set(skipped "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
set(script "")
set(together "")
foreach(function ${functions})
    string(REPLACE "()" "" function "${function}")
    if(NOT PER_FUNCTION AND NOT function IN_LIST SKIPPABLE)
        list(APPEND together ${function})
        continue()
    endif()
    string(APPEND script "add_test([=[${NAME}.${function}]=] [=[${BINARY}]=] ${function})\n"
        "set_tests_properties([=[${NAME}.${function}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
        " TIMEOUT ${TIMEOUT} LABELS ${NAME} SKIP_REGULAR_EXPRESSION [=[${skipped}]=])\n")
endforeach()
foreach(function ${SKIPPABLE})
    if(NOT "${function}()" IN_LIST functions)
        message(FATAL_ERROR "${NAME} has no test function ${function}, named as SKIPPABLE")
    endif()
endforeach()
if(together)
    list(JOIN together " " named)
    string(APPEND script "add_test([=[${NAME}]=] [=[${BINARY}]=] ${named})\n"
        "set_tests_properties([=[${NAME}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
        " TIMEOUT ${TIMEOUT} LABELS ${NAME})\n")
endif()
file(WRITE "${OUTPUT}.new" "${script}")
# Left alone when nothing changed, so that ctest does not see a new file after every build.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

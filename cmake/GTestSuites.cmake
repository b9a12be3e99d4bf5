# One CTest test per GoogleTest suite. A test program is started once per suite, not once per
# test: each start of a test program costs as much as a short test (loading Qt, and for the
# window tests a QApplication with its fonts), and there are several hundred tests. A failure
# names the suite in CTest's summary and the failed test in the suite's output, which
# `make test` prints; `--gtest_filter` runs one test alone.
#
# The suites are listed when the program is built (as gtest_discover_tests does), so a new test
# needs no CMake change.

set(KK_LIST_GTEST_SUITES ${CMAKE_CURRENT_LIST_DIR}/ListGTestSuites.cmake)

# kk_add_gtest_suites(TARGET [ENVIRONMENT VAR=VALUE...]): registers every suite of the test
# program TARGET, each run with the ENVIRONMENT given.
function(kk_add_gtest_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${target}>" -D "OUTPUT=${listed}"
                -D "ENVIRONMENT=${arg_ENVIRONMENT}" -P ${KK_LIST_GTEST_SUITES}
        BYPRODUCTS ${listed}
        VERBATIM)
    # Before the first build there is nothing to list: CTest then reports the program as not
    # built instead of running nothing.
    file(WRITE ${loader}
         "if(EXISTS \"${listed}\")\n"
         "    include(\"${listed}\")\n"
         "else()\n"
         "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()

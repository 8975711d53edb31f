# One CTest entry per GoogleTest suite. A sanitizer test executable pays a noticeable start-up on
# every run, so each suite runs its cases in one process; a failing case still names itself in the
# entry's output. The suites are listed when CTest starts (and again whenever the executable is
# rebuilt), like gtest_discover_tests' PRE_TEST mode.

set(VOSK_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/test_suites_add.cmake")
set(VOSK_GTEST_SUITE_RUNNER "${VOSK_TEST_SCRIPTS_DIR}/gtest-suite.sh")

# vosk_discover_test_suites(<target> PREFIX <text> [LABELS labels…] [TIMEOUT seconds]
#                           [EXCLUDE_SUITES suites…])
# EXCLUDE_SUITES are suites that run under entries of their own (a private session bus, a virtual
# X server) and are left out of the ordinary run.
function(vosk_discover_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT" "LABELS;EXCLUDE_SUITES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(ctest_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${ctest_file}\" OR\n"
    "     NOT \"${ctest_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${ctest_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${VOSK_TEST_SUITES_SCRIPT}\")\n"
    "    vosk_write_suite_tests(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      RUNNER [==[${VOSK_GTEST_SUITE_RUNNER}]==]\n"
    "      PREFIX [==[${ARG_PREFIX}]==]\n"
    "      LABELS [==[${ARG_LABELS}]==]\n"
    "      TIMEOUT [==[${ARG_TIMEOUT}]==]\n"
    "      EXCLUDE_SUITES [==[${ARG_EXCLUDE_SUITES}]==]\n"
    "      CTEST_FILE [==[${ctest_file}]==])\n"
    "  endif()\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

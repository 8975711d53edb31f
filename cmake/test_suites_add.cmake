# Run by CTest: lists the suites of a GoogleTest executable and writes one add_test per suite.
# The policy is set for this file only, so including it from CTest changes nothing else.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)

function(vosk_write_suite_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;RUNNER;PREFIX;TIMEOUT;CTEST_FILE" "LABELS;EXCLUDE_SUITES" ${ARGN})
  execute_process(
    COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  set(script "")
  if(NOT result EQUAL 0)
    # The listing failed: one entry that runs it again, so the failure and its output show.
    string(APPEND script
      "add_test([==[${ARG_PREFIX}listing_the_tests]==] [==[${ARG_EXECUTABLE}]==] --gtest_list_tests)\n")
    file(WRITE "${ARG_CTEST_FILE}" "${script}")
    return()
  endif()
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end their name with a dot; an optional comment
    # (the type or value parameter) follows.
    if(NOT line MATCHES "^([^ #][^ ]*)\\.")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    if(suite IN_LIST ARG_EXCLUDE_SUITES)
      continue()
    endif()
    set(name "${ARG_PREFIX}${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${ARG_RUNNER}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${ARG_LABELS}]==] TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77)\n")
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()

cmake_policy(POP)

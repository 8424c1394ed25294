# Run by ctest (listed in TEST_INCLUDE_FILES): adds the tests of the executable
# HT_TEST_EXECUTABLE. A suite sets up its database once for all its tests, so
# suites are independent of each other; each test runs up to
# HT_TEST_SUITES_PER_PROCESS suites that follow each other in the executable,
# in one process, named <HT_TEST_NAME>.<suite> for one suite and
# <HT_TEST_NAME>.<first suite>..<last suite> for several. ctest runs these side
# by side. Starting a sanitized process is dear (relocating the instrumented
# libraries, the leak check at exit), and dearer still with many started at
# once: with one suite per process it was two thirds of the run.
# HT_TEST_SUITES_PER_PROCESS=1 gives each suite a test of its own.
#
# The suites are asked from the executable when ctest starts, so building needs
# no test server; the list is kept until the executable changes.
if(NOT EXISTS "${HT_TEST_EXECUTABLE}")
  add_test("${HT_TEST_NAME}_NOT_BUILT" "${HT_TEST_EXECUTABLE}")
  return()
endif()
if(NOT EXISTS "${HT_TEST_LIST}" OR "${HT_TEST_EXECUTABLE}" IS_NEWER_THAN "${HT_TEST_LIST}")
  execute_process(COMMAND "${HT_TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HT_TEST_EXECUTABLE} --gtest_list_tests failed (${result}): ${errors}")
  endif()
  set(suites "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites start at the line's beginning ("Suite." or "Prefix/Suite.  # TypeParam = ..."), tests are indented.
    if(line MATCHES "^([^ #]+)\\.")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${HT_TEST_LIST}" "${suites}")
endif()
file(READ "${HT_TEST_LIST}" suites)

function(ht_add_suite_test suites)
  list(GET suites 0 first)
  list(GET suites -1 last)
  if(first STREQUAL last)
    set(name "${HT_TEST_NAME}.${first}")
  else()
    set(name "${HT_TEST_NAME}.${first}..${last}")
  endif()
  list(TRANSFORM suites APPEND ".*")
  string(JOIN ":" filter ${suites})
  list(LENGTH suites count)
  # One suite's timeout, and half a minute more for each further suite.
  math(EXPR timeout "${HT_TEST_TIMEOUT} + 30 * (${count} - 1)")
  add_test("${name}" "${HT_TEST_EXECUTABLE}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout})
endfunction()

if(NOT HT_TEST_SUITES_PER_PROCESS GREATER 0)
  set(HT_TEST_SUITES_PER_PROCESS 1)
endif()
set(group "")
foreach(suite IN LISTS suites)
  # A suite of a cluster's clients ("Cluster...") runs alone, only where a test cluster runs (scripts/test --cluster).
  if(suite MATCHES "^Cluster")
    ht_add_suite_test("${suite}")
    set_tests_properties("${HT_TEST_NAME}.${suite}" PROPERTIES LABELS cluster RUN_SERIAL TRUE)
    continue()
  endif()
  # A suite that changes the test server's own settings (its name says "ServerWide") runs alone:
  # every other suite connecting meanwhile would take them.
  if(suite MATCHES "ServerWide")
    ht_add_suite_test("${suite}")
    set_tests_properties("${HT_TEST_NAME}.${suite}" PROPERTIES RUN_SERIAL TRUE)
    continue()
  endif()
  list(APPEND group "${suite}")
  list(LENGTH group count)
  if(count GREATER_EQUAL HT_TEST_SUITES_PER_PROCESS)
    ht_add_suite_test("${group}")
    set(group "")
  endif()
endforeach()
if(group)
  ht_add_suite_test("${group}")
endif()

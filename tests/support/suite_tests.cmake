# Run by ctest (listed in TEST_INCLUDE_FILES): adds one test per test suite of
# the executable HT_TEST_EXECUTABLE, named <HT_TEST_NAME>.<suite>, that runs
# the suite alone. A suite sets up its database once for all its tests, and
# ctest runs the suites side by side. The suites are asked from the executable
# when ctest starts, so building needs no test server; the list is kept until
# the executable changes.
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
foreach(suite IN LISTS suites)
  add_test("${HT_TEST_NAME}.${suite}" "${HT_TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
  set_tests_properties("${HT_TEST_NAME}.${suite}" PROPERTIES
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${HT_TEST_TIMEOUT})
  # A suite that changes the test server's own settings (its name says "ServerWide") runs alone:
  # every other suite connecting meanwhile would take them.
  if(suite MATCHES "ServerWide")
    set_tests_properties("${HT_TEST_NAME}.${suite}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()

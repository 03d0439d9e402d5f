# One CTest test per scenario file below tests/scenarios, each run with a fresh store by the headless
# runner (`bombard scenario` in the window's binary is the same code). The runner's own files
# (tests/scenarios/runner) also get its test scene.
file(GLOB_RECURSE BOMBARD_SCENARIOS CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios/*.scn)
list(SORT BOMBARD_SCENARIOS)
foreach(scenario IN LISTS BOMBARD_SCENARIOS)
  string(REGEX REPLACE "^tests/scenarios/(.*)\\.scn$" "scenario/\\1" test_name "${scenario}")
  add_test(NAME ${test_name}
    COMMAND $<TARGET_FILE:bombard_headless> scenario ${scenario}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(scenario MATCHES "^tests/scenarios/runner/")
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "BOMBARD_TEST_SCENES=1")
  endif()
endforeach()

# The balance check: the runs of docs/balance-band.json (the first hours of the first two seeds of
# every profile, written with the balance table) are played again; a first clear more than 20 %
# earlier or later than the table's run fails, so the table cannot go stale.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/docs/balance-band.json)
add_test(NAME balance/report_band
  COMMAND $<TARGET_FILE:bombard> simulate --check docs/balance-band.json --jobs 2
    --out ${CMAKE_CURRENT_BINARY_DIR}/balance-check
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(balance/report_band PROPERTIES PROCESSORS 2)
endif()

# The window's binary takes the same command.
add_test(NAME scenario-command/window-binary
  COMMAND $<TARGET_FILE:bombard> scenario tests/scenarios/runner
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(scenario-command/window-binary PROPERTIES ENVIRONMENT "BOMBARD_TEST_SCENES=1")

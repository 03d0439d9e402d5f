# One CTest test per scenario file below tests/scenarios, each run by the game's own runner with a
# fresh store. The runner's own files (tests/scenarios/runner) also get its test scene.
file(GLOB_RECURSE BOMBARD_SCENARIOS CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests/scenarios/*.scn)
list(SORT BOMBARD_SCENARIOS)
foreach(scenario IN LISTS BOMBARD_SCENARIOS)
  string(REGEX REPLACE "^tests/scenarios/(.*)\\.scn$" "scenario/\\1" test_name "${scenario}")
  add_test(NAME ${test_name}
    COMMAND $<TARGET_FILE:bombard> scenario ${scenario}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(scenario MATCHES "^tests/scenarios/runner/")
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "BOMBARD_TEST_SCENES=1")
  endif()
endforeach()

# The balance check: the first two hours of an active player, seeded, must stay within the band of
# the tuned content (docs/balance.md).
add_test(NAME balance/active_two_hours
  COMMAND $<TARGET_FILE:bombard> simulate --profile active --hours 2 --seed 1 --quiet
    --out ${CMAKE_CURRENT_BINARY_DIR}/balance-check --check tests/balance/active_band.json
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})

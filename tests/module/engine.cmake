# The motion engine's unit tests: range mapping, springs, overshoot, noise, triggers, jolts.
vc_test(engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/engine_rangemap_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_springs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_overshoot_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_noise_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_triggers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine_jolts_test.cpp
  LIBS vorbincam_core host sdk)
target_include_directories(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

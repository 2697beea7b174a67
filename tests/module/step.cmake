# The per-frame step, the timeline jump replay and the evaluation dispatcher.
vc_test(module_step_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/step_clock_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/step_wiring_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/step_faults_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/step_replay_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/step_lookat_test.cpp
  LIBS vorbincam_core host)
vc_test(module_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_paths_test.cpp LIBS vorbincam_core host)
# Its own program: it replaces the allocator to count what a step and a replay allocate.
vc_test(module_step_allocations_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/step_allocations_test.cpp LIBS vorbincam_core host)
target_link_options(module_step_allocations_test PRIVATE "LINKER:--wrap=malloc" "LINKER:--wrap=calloc")

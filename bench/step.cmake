# step_bench: the per-frame step against its own noise and curve calls, its heap allocations, one scene evaluation, the
# jump replay per frame and a jump to frame 100,000. Run: build/bench/step_bench
if(TARGET vorbincam_core AND TARGET vchost_scene)
  add_executable(step_bench ${CMAKE_CURRENT_LIST_DIR}/step_bench.cpp)
  target_link_libraries(step_bench PRIVATE vorbincam_core vchost_scene host sdk benchmark::benchmark)
  target_compile_definitions(step_bench PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Records the step's SNoise and GetPoint calls and counts the C allocator's calls: every call
  # from outside the defining object goes through the wrapper.
  target_link_options(step_bench PRIVATE "LINKER:--wrap=_Z6SNoiseRKN5maxon4Vec3Ed"
                      "LINKER:--wrap=_ZNK10SplineData8GetPointEd" "LINKER:--wrap=malloc" "LINKER:--wrap=calloc")
  vc_warnings(step_bench)
endif()

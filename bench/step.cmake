# step_bench: the per-frame step against its own noise and curve work, one scene evaluation, the
# jump replay per frame and a jump to frame 100,000. Run: build/bench/step_bench
if(TARGET vorbincam_core AND TARGET vchost_scene)
  add_executable(step_bench ${CMAKE_CURRENT_LIST_DIR}/step_bench.cpp)
  target_link_libraries(step_bench PRIVATE vorbincam_core vchost_scene host sdk benchmark::benchmark)
  target_compile_definitions(step_bench PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Counts the step's SNoise calls: every call from outside the sdk goes through the wrapper.
  target_link_options(step_bench PRIVATE "LINKER:--wrap=_Z6SNoiseRKN5maxon4Vec3Ed")
  vc_warnings(step_bench)
endif()

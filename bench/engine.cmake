# engine_bench: ns per call of the motion engine's operations (range mapping, smoothing,
# overshoot, noise channels, jolts). Run: build/bench/engine_bench
if(TARGET vorbincam_core AND TARGET host)
  add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
  target_link_libraries(engine_bench PRIVATE vorbincam_core host sdk benchmark::benchmark)
  vc_warnings(engine_bench)
endif()

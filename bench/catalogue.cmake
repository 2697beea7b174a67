# catalogue_bench: one build of the Preset menu's list over a user folder of 10 to 4,000 presets.
# Run: build/bench/catalogue_bench
if(TARGET vorbincam_core AND TARGET vchost_scene)
  add_executable(catalogue_bench ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp)
  target_link_libraries(catalogue_bench PRIVATE vorbincam_core vchost_scene host sdk benchmark::benchmark)
  target_compile_definitions(catalogue_bench PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vc_warnings(catalogue_bench)
endif()

# bake_bench: Quick Bake against Brute Force Bake and against a live step, on a document with
# 100 other animated objects over 10,000 frames. Run: build/bench/bake_bench
if(TARGET vorbincam_core AND TARGET vchost_scene)
  add_executable(bake_bench ${CMAKE_CURRENT_LIST_DIR}/bake_bench.cpp)
  target_link_libraries(bake_bench PRIVATE vorbincam_core vchost_scene host sdk benchmark::benchmark)
  target_compile_definitions(bake_bench PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vc_warnings(bake_bench)
endif()

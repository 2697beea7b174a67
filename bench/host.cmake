# The host's scene: building and evaluating a 10,000-object document.
add_executable(host_bench ${CMAKE_CURRENT_LIST_DIR}/host_bench.cpp)
target_link_libraries(host_bench PRIVATE host sdk benchmark::benchmark)
vc_warnings(host_bench)

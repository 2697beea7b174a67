# container_bench: a preset file of 256k entries with sequential and with chosen ids.
# Run: build/bench/container_bench
add_executable(container_bench ${CMAKE_CURRENT_LIST_DIR}/container_bench.cpp)
target_link_libraries(container_bench PRIVATE host sdk benchmark::benchmark)
vc_warnings(container_bench)

# sdk_bench: the sdk's hot value-type calls (noise, easing curves, container reads).
add_executable(sdk_bench sdk_bench.cpp)
target_link_libraries(sdk_bench PRIVATE sdk benchmark::benchmark)
vc_warnings(sdk_bench)

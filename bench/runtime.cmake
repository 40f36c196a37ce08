# The headless window runtime: "P12$FAXFORM" prepared, opened, closed and released per second,
# against copying its definition alone in the same run (bench/runtime_bench.cpp).
if(ZOV_BENCH)
  add_executable(runtime_bench ${CMAKE_CURRENT_LIST_DIR}/runtime_bench.cpp)
  target_include_directories(runtime_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(runtime_bench PRIVATE ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(runtime_bench PRIVATE zov zovrt benchmark::benchmark)
endif()

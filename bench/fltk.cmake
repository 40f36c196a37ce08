# Real windows on a private Xvfb against the headless runtime and against the same widgets written
# directly in FLTK, in one run (bench/fltk_bench.cpp).
if(ZOV_BENCH)
  add_executable(fltk_bench ${CMAKE_CURRENT_LIST_DIR}/fltk_bench.cpp)
  target_include_directories(fltk_bench PRIVATE ${PROJECT_SOURCE_DIR} ${FLTK_INCLUDE_DIRS})
  target_link_libraries(fltk_bench PRIVATE zov zovrt fltk benchmark::benchmark)
endif()

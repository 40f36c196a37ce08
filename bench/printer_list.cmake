# The printer list builder's benchmark: 1,000 printers against 100 in the same run. It links the
# product's objects (ZOV_INTERNAL_PROGRAMS), since libzov exports only the names of its export table.
if(ZOV_BENCH)
  add_executable(printer_list_bench ${CMAKE_CURRENT_LIST_DIR}/printer_list_bench.cpp)
  target_include_directories(printer_list_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(printer_list_bench PRIVATE zov zovrt benchmark::benchmark)
endif()

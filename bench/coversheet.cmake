# The cover sheet scan on 10,000 cover sheets against a raw SQLite query of the same rows in
# the same order, in one run. It links the product's objects (ZOV_INTERNAL_PROGRAMS) for the cover
# sheet operations, since libzov exports only the names of its export table.
if(ZOV_BENCH)
  add_executable(coversheet_bench ${CMAKE_CURRENT_LIST_DIR}/coversheet_bench.cpp)
  target_include_directories(coversheet_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(coversheet_bench PRIVATE zov zovrt PkgConfig::SQLITE3 benchmark::benchmark)
endif()

# The table driver on 100,000 fax records against raw SQLite prepared statements on the same data
# file, in one run: key-order scan, random lookups, adds, with their ratios and the scan's memory.
# It links the runtime's objects (ZOV_INTERNAL_PROGRAMS), to run the very SQL of the driver's layout
# raw.
if(ZOV_BENCH)
  add_executable(driver_bench ${CMAKE_CURRENT_LIST_DIR}/driver_bench.cpp)
  target_include_directories(driver_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(driver_bench PRIVATE zov zovrt PkgConfig::SQLITE3 benchmark::benchmark)
endif()

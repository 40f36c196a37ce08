# The table driver on 100,000 fax records against raw SQLite prepared statements on the same data
# file, in one run: key-order scan, random lookups, adds, with their ratios and the scan's memory.
# It also builds the storage mapping sources, to run the very SQL of the driver's layout raw.
if(ZOV_BENCH)
  add_executable(driver_bench ${CMAKE_CURRENT_LIST_DIR}/driver_bench.cpp
    ${PROJECT_SOURCE_DIR}/runtime/table/layout.cpp ${PROJECT_SOURCE_DIR}/runtime/table/sqlite/sql.cpp)
  target_include_directories(driver_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(driver_bench PRIVATE zov zovrt PkgConfig::SQLITE3 benchmark::benchmark)
endif()

# Many writer processes on one data file (bench/writers_bench.cpp): short read-modify-write
# transactions through the driver against the same transactions on raw SQLite connections with a
# busy timeout, in one run; commits per worker, busy errors and the longest wait for the lock.
if(ZOV_BENCH)
  add_executable(writers_bench ${CMAKE_CURRENT_LIST_DIR}/writers_bench.cpp)
  target_include_directories(writers_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(writers_bench PRIVATE zovrt PkgConfig::SQLITE3)
endif()

# The table driver's PostgreSQL engine on 100,000 faxes against raw libpq on a private server, with
# the same figures for the SQLite engine, in one run (bench/pg_bench.cpp). It links the runtime's
# objects (ZOV_INTERNAL_PROGRAMS), to run the very statements of the driver raw.
if(ZOV_BENCH)
  add_executable(pg_bench ${CMAKE_CURRENT_LIST_DIR}/pg_bench.cpp)
  target_include_directories(pg_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(pg_bench PRIVATE ZOV_PG_SERVER="${PROJECT_SOURCE_DIR}/tests/pg/server.sh")
  target_link_libraries(pg_bench PRIVATE zov zovrt PkgConfig::LIBPQ benchmark::benchmark)
endif()

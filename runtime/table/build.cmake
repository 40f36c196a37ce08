# runtime/table: the table driver on SQLite. Its unit tests use small declarations of their own
# and also build the storage mapping sources, so they can check the SQL the driver runs.
zov_unit_tests(table_unit_tests runtime/table zovrt PkgConfig::SQLITE3)
if(TARGET table_unit_tests)
  target_sources(table_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/runtime/table/layout.cpp
                                          ${PROJECT_SOURCE_DIR}/runtime/table/sql.cpp)
endif()

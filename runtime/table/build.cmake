# runtime/table: the table driver and its engines. The driver's unit tests run one suite over every
# engine of testing_engines.h (the PostgreSQL one on the private server of tests/pg.cmake); each
# engine's folder has tests of its own storage. Both link the runtime's objects
# (ZOV_INTERNAL_PROGRAMS), so they can check the SQL the driver runs.
set(ZOV_TEST_FIXTURES pg_server)
zov_unit_tests(table_unit_tests runtime/table zovrt PkgConfig::SQLITE3)
unset(ZOV_TEST_FIXTURES)
zov_unit_tests(table_sqlite_tests runtime/table/sqlite zovrt PkgConfig::SQLITE3)
# libpq is linked into libzovrt only (CMakeLists.txt); a static host links the shared libpq, whose
# pkg-config file names static-only helper libraries that Debian does not ship.
list(APPEND ZOV_STATIC_LINK_LIBS -lpq)

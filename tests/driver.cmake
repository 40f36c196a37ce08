# The table driver shared by several processes: concurrent read-modify-write inside transactions,
# and a writer killed in the middle of its commits. A few seconds each.
set(ZOV_TEST_FIXTURES pg_server)
zov_unit_tests(driver_process_tests tests/driver zovrt PkgConfig::SQLITE3)
unset(ZOV_TEST_FIXTURES)

# The table driver shared by several processes: concurrent read-modify-write inside transactions,
# and a writer killed in the middle of its commits. A few seconds each.
zov_unit_tests(driver_process_tests tests/driver zovrt PkgConfig::SQLITE3)

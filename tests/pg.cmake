# The PostgreSQL engine against a private server: the fixture that starts one for the test run
# (socket and 127.0.0.1) and stops it after, and the engine's own tests (naming a server, faults,
# workstations over TCP, the procedures on a server-held data file). A run without a server fails.
if(ZOV_TESTS)
  add_test(NAME pg_server_start COMMAND ${PROJECT_SOURCE_DIR}/tests/pg/server.sh start ${ZOV_PG_DIR})
  set_tests_properties(pg_server_start PROPERTIES FIXTURES_SETUP pg_server)
  add_test(NAME pg_server_stop COMMAND ${PROJECT_SOURCE_DIR}/tests/pg/server.sh stop ${ZOV_PG_DIR})
  set_tests_properties(pg_server_stop PROPERTIES FIXTURES_CLEANUP pg_server)
  if(NOT WIN32)  # the fixture serves the Windows build's driver tests; these tests fork
    set(ZOV_TEST_FIXTURES pg_server)
    zov_unit_tests(pg_tests tests/pg zovrt zov PkgConfig::LIBPQ)
    unset(ZOV_TEST_FIXTURES)
  endif()
endif()
if(TARGET pg_tests AND TARGET faxentry_lockcount_worker)
  add_dependencies(pg_tests faxentry_lockcount_worker)
  target_compile_definitions(pg_tests PRIVATE ZOV_LOCKCOUNT_WORKER="$<TARGET_FILE:faxentry_lockcount_worker>")
endif()

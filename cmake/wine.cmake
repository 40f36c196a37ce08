# The Wine prefix of the Windows build's tests (tests/wine/prefix.sh): made once at build time,
# before any test program lists its tests; for a test run the fixture wine_prefix starts a
# persistent wineserver (so a test process costs tens of milliseconds, not seconds) and stops it
# afterwards. Every test needs it: a test program requires wine_prefix, or another fixture whose
# setups include this one's (a test gives CTest one fixture name).
set(ZOV_WINE_PREFIX_SCRIPT ${PROJECT_SOURCE_DIR}/tests/wine/prefix.sh)
add_custom_command(OUTPUT ${ZOV_WINE_PREFIX}/.zov-prefix
  COMMAND ${ZOV_WINE_PREFIX_SCRIPT} create ${ZOV_WINE_PREFIX}
  DEPENDS ${ZOV_WINE_PREFIX_SCRIPT}
  COMMENT "Making the tests' Wine prefix"
  VERBATIM)
add_custom_target(zov_wine_prefix ALL DEPENDS ${ZOV_WINE_PREFIX}/.zov-prefix)
set(ZOV_PLATFORM_TEST_DEPENDS zov_wine_prefix)
set(ZOV_PLATFORM_TEST_FIXTURES wine_prefix)
set(ZOV_PLATFORM_TEST_OPTIONS -include ${PROJECT_SOURCE_DIR}/tests/wine/posix_compat.h)

add_test(NAME wine_prefix_start COMMAND ${ZOV_WINE_PREFIX_SCRIPT} start ${ZOV_WINE_PREFIX})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP "wine_prefix;pg_server" TIMEOUT 300)
add_test(NAME wine_prefix_stop COMMAND ${ZOV_WINE_PREFIX_SCRIPT} stop ${ZOV_WINE_PREFIX})
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP "wine_prefix;pg_server")

# The key orders and uniqueness of the product's own table declarations (libzov) through the
# table driver: mixed-direction keys, unique first keys, duplicates, a positioned scan.
set(ZOV_TEST_FIXTURES pg_server)  # the PostgreSQL engine's run
zov_unit_tests(driver_keys_tests tests/driver_keys zov zovrt)
unset(ZOV_TEST_FIXTURES)

# `zov db` run as a person runs it: the built command as a subprocess on scratch folders (the copy
# tests also write and read records through the driver in the test itself).
if(ZOV_TESTS)
  set(ZOV_TEST_FIXTURES pg_server)  # the copy to a server and back, a data file dropped there
  zov_unit_tests(db_tests tests/tools/db zov zovrt nlohmann_json::nlohmann_json PkgConfig::LIBPQ)
  unset(ZOV_TEST_FIXTURES)
  target_compile_definitions(db_tests PRIVATE ZOV_TOOL="$<TARGET_FILE:zov_tool>")
  add_dependencies(db_tests zov_tool)
endif()

# `zov db`'s JSON record reader under libFuzzer (zov_fuzz_target), with tests/tools/db/fuzz-seeds as
# its corpus (and -max_len=65536). The command's sources it tests are compiled into it.
zov_fuzz_target(db_records_fuzz ENTRY ${PROJECT_SOURCE_DIR}/tools/db_records_fuzz.cpp
  SOURCES ${PROJECT_SOURCE_DIR}/tools/db_records.cpp ${PROJECT_SOURCE_DIR}/tools/db_tables.cpp
          ${PROJECT_SOURCE_DIR}/tools/shown.cpp ${PROJECT_SOURCE_DIR}/tools/native_text_posix.cpp
  LINKS zov zovrt nlohmann_json::nlohmann_json SEEDS ${PROJECT_SOURCE_DIR}/tests/tools/db/fuzz-seeds)

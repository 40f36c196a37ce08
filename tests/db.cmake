# `zov db` run as a person runs it: the built command as a subprocess on scratch folders (the copy
# tests also write and read records through the driver in the test itself).
if(ZOV_TESTS)
  set(ZOV_TEST_FIXTURES pg_server)  # the copy to a server and back
  zov_unit_tests(db_tests tests/tools/db zov zovrt nlohmann_json::nlohmann_json)
  unset(ZOV_TEST_FIXTURES)
  target_compile_definitions(db_tests PRIVATE ZOV_TOOL="$<TARGET_FILE:zov_tool>")
  add_dependencies(db_tests zov_tool)
endif()

# `zov db`'s JSON record reader under libFuzzer (clang): configure with -DZOV_FUZZ=ON
# -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang, build db_records_fuzz and run it with the
# seeds of tests/tools/db/fuzz-seeds: db_records_fuzz -max_total_time=180 -max_len=65536 CORPUS
# tests/tools/db/fuzz-seeds. The reader's sources are compiled into the fuzzer to carry its coverage.
if(ZOV_FUZZ)
  add_executable(db_records_fuzz
    ${PROJECT_SOURCE_DIR}/tools/db_records_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/tools/db_records.cpp
    ${PROJECT_SOURCE_DIR}/tools/db_tables.cpp
    ${PROJECT_SOURCE_DIR}/tools/shown.cpp)
  target_include_directories(db_records_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(db_records_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(db_records_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(db_records_fuzz PRIVATE zov zovrt nlohmann_json::nlohmann_json)
endif()

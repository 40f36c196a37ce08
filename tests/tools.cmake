# The zov command run as a subprocess. Its tests all live under tests/tools: here every dialog
# answered by a script, the option and script errors and zov demo end to end (the fixtures written
# with the command's own sample code); `zov db` in tests/tools/db (its program in tests/db.cmake);
# `zov printers` in tests/tools/printers.
zov_unit_tests(zov_tool_tests tests/tools zov zovrt nlohmann_json::nlohmann_json zov_test_platform)
if(TARGET zov_tool_tests)
  target_sources(zov_tool_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/sample.cpp ${PROJECT_SOURCE_DIR}/tools/script.cpp
                                        ${PROJECT_SOURCE_DIR}/tools/shown.cpp ${PROJECT_SOURCE_DIR}/tools/native_text_posix.cpp)
  target_compile_definitions(zov_tool_tests PRIVATE ZOV_TOOL_PATH="$<TARGET_FILE:zov_tool>"
                                                    ZOV_VERSION="${PROJECT_VERSION}"
                                                    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(zov_tool_tests zov_tool)
endif()

# The host of docs/host-example.c as a worker process of the fax id test.
if(TARGET zov_tool_tests)
  add_executable(fax_id_worker ${PROJECT_SOURCE_DIR}/tests/tools/fax_id_worker.c)
  target_include_directories(fax_id_worker PRIVATE ${PROJECT_SOURCE_DIR}/docs)
  target_link_libraries(fax_id_worker PRIVATE zov zovrt)
  target_compile_definitions(zov_tool_tests PRIVATE FAX_ID_WORKER_PATH="$<TARGET_FILE:fax_id_worker>")
  add_dependencies(zov_tool_tests fax_id_worker)
endif()

# `zov printers` run as a subprocess over a private CUPS scheduler of each test's own (the fixture
# of tests/printers, which reaches the runtime's printer caches: the program links its objects).
zov_unit_tests(zov_printers_tests tests/tools/printers zov zovrt nlohmann_json::nlohmann_json zov_test_platform)
if(TARGET zov_printers_tests)
  target_compile_definitions(zov_printers_tests PRIVATE ZOV_TOOL_PATH="$<TARGET_FILE:zov_tool>")
  add_dependencies(zov_printers_tests zov_tool)
endif()

# The zov command's answers, the same on Linux and on Windows (under Wine): the steps of
# tests/command/cases.json played against the built command, each step's status, output and error
# checked as both builds must give them.
zov_unit_tests(zov_command_tests tests/command nlohmann_json::nlohmann_json zov_test_platform)
if(TARGET zov_command_tests)
  set(ZOV_COMMAND_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/command/process_posix.cpp
                               ${PROJECT_SOURCE_DIR}/tests/command/process_win32.cpp)
  zov_platform_sources(ZOV_COMMAND_TEST_SOURCES)
  target_sources(zov_command_tests PRIVATE ${ZOV_COMMAND_TEST_SOURCES})
  target_compile_definitions(zov_command_tests PRIVATE
    ZOV_TOOL_PATH="${ZOV_TEST_PATH_PREFIX}$<TARGET_FILE:zov_tool>" ZOV_VERSION="${PROJECT_VERSION}"
    ZOV_CASES_FILE="${ZOV_TEST_PATH_PREFIX}${PROJECT_SOURCE_DIR}/tests/command/cases.json")
  add_dependencies(zov_command_tests zov_tool)
endif()

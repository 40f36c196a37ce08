# The zov command run as a subprocess: every dialog answered by a script, the option and script
# errors, and zov demo end to end. The fixtures are written with the command's own sample code.
zov_unit_tests(zov_tool_tests tests/tools zov zovrt nlohmann_json::nlohmann_json)
if(TARGET zov_tool_tests)
  target_sources(zov_tool_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/sample.cpp ${PROJECT_SOURCE_DIR}/tools/script.cpp
                                        ${PROJECT_SOURCE_DIR}/tools/shown.cpp)
  target_compile_definitions(zov_tool_tests PRIVATE ZOV_TOOL_PATH="$<TARGET_FILE:zov_tool>"
                                                    ZOV_VERSION="${PROJECT_VERSION}"
                                                    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(zov_tool_tests zov_tool)
endif()

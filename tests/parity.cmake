# The parity suite: the key scripts of tests/parity/rows.json played headless through the zov
# command's scripts and in real FLTK windows on a private Xvfb (xdotool), each row one test.
zov_unit_tests(parity_tests tests/parity zov zovrt nlohmann_json::nlohmann_json zov_test_platform)
if(TARGET parity_tests)
  target_sources(parity_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/sample.cpp ${PROJECT_SOURCE_DIR}/tools/shown.cpp
                                      ${PROJECT_SOURCE_DIR}/tools/native_text_posix.cpp)
  target_compile_definitions(parity_tests PRIVATE ZOV_TOOL_PATH="$<TARGET_FILE:zov_tool>"
                                                  ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                  ZOV_LOCKCOUNT_HOLDER="$<TARGET_FILE:faxentry_lockcount_holder>")
  add_dependencies(parity_tests zov_tool faxentry_lockcount_holder)
endif()

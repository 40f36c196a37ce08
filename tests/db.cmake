# `zov db` run as a person runs it: the built command as a subprocess on scratch folders (the copy
# tests also write and read records through the driver in the test itself).
if(ZOV_TESTS)
  zov_unit_tests(db_tests tests/db zov zovrt nlohmann_json::nlohmann_json)
  target_compile_definitions(db_tests PRIVATE ZOV_TOOL="$<TARGET_FILE:zov_tool>")
  add_dependencies(db_tests zov_tool)
endif()

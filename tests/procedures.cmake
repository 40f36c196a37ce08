# The six exported procedures when something inside them throws (an automation driver that throws
# a C++ exception): the fixtures' data files are written with the zov command's sample code.
zov_unit_tests(procedure_guard_tests tests/procedures zov zovrt)
if(TARGET procedure_guard_tests)
  target_sources(procedure_guard_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/sample.cpp ${PROJECT_SOURCE_DIR}/tools/native_text_posix.cpp)
endif()

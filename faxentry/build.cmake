# Fax entry: the unit tests of the cover sheet access and lists. The operations are internal to
# libzov (hidden), so the test program compiles them in beside libzov's exported declarations.
zov_unit_tests(faxentry_tests faxentry zov zovrt)
if(TARGET faxentry_tests)
  target_sources(faxentry_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/coversheet.cpp)
endif()

# The include directions of the sources (cmake/check_includes.cmake): the tree itself, and
# the check against a small fixture tree with one wrong include per rule, so that a check that no
# longer sees a wrong include fails too.
if(ZOV_TESTS)
  add_test(NAME includes.directions
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  add_test(NAME includes.check_finds_wrong_ones
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_BINARY_DIR}/test-tmp/includes-fixture -DSELF_TEST=ON
            -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  set_tests_properties(includes.directions includes.check_finds_wrong_ones PROPERTIES LABELS includes)
endif()

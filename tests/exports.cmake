# libzov's dynamic symbol table against its export table: the 60 names, their kinds and sizes, the
# version script's order, and each alias naming the right object. libzovrt's against its public
# headers and against what libzov and the zov command import from its internal node. The test loads the built library
# itself (it does not link it), so loading it is also checked to succeed in a bare process.
if(ZOV_TESTS)
  zov_unit_tests(exports_tests tests/exports ${CMAKE_DL_LIBS})
  target_sources(exports_tests PRIVATE ${PROJECT_SOURCE_DIR}/data/exports.cpp)
  target_include_directories(exports_tests PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(exports_tests PRIVATE
    ZOV_LIBRARY_FILE="$<TARGET_FILE:zov>"
    ZOV_VERSION_SCRIPT="${PROJECT_SOURCE_DIR}/data/libzov.map"
    ZOVRT_LIBRARY_FILE="$<TARGET_FILE:zovrt>"
    ZOV_TOOL_FILE="$<TARGET_FILE:zov_tool>"
    ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(exports_tests zov zovrt zov_tool)
endif()

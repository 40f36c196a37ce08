# Tests of the Windows build alone (run under Wine): zov.dll's export table read with objdump
# against the export table, the imports of the DLLs and the command, and a host written in C that
# loads zov.dll and reaches it as a host of that platform does (tests/win32/host.c).
if(NOT WIN32 OR NOT ZOV_TESTS)
  return()
endif()
add_test(NAME win32.exports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZOV_MINGW_TOOL_PREFIX}objdump -DEXPORTS=${PROJECT_SOURCE_DIR}/data/exports.cpp
          -DZOV=$<TARGET_FILE:zov> "-DIMPORTERS=$<TARGET_FILE:zov>|$<TARGET_FILE:zovrt>|$<TARGET_FILE:zov_tool>"
          -P ${PROJECT_SOURCE_DIR}/cmake/check_win32_exports.cmake)

add_executable(zov_win32_host ${PROJECT_SOURCE_DIR}/tests/win32/host.c)
target_include_directories(zov_win32_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(zov_win32_host PRIVATE zovrt)
add_dependencies(zov_win32_host zov)
add_test(NAME win32.host COMMAND zov_win32_host "${ZOV_TEST_PATH_PREFIX}${ZOV_DEF}"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(win32.host PROPERTIES FIXTURES_REQUIRED wine_prefix)

# Several processes on one data file (both engines): the children are driver_worker.exe.
add_executable(driver_worker ${PROJECT_SOURCE_DIR}/tests/win32/driver_worker.cpp)
target_include_directories(driver_worker PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(driver_worker PRIVATE zovrt)
# They run alone: their eight processes take turns on one data file with a bounded wait for each
# turn, and beside the dialog tests' Wine processes on a machine of two cores they were seen to
# miss it (and once to hang).
set(ZOV_TEST_FIXTURES pg_server)
set(ZOV_TEST_PROPERTIES RUN_SERIAL ON)
zov_unit_tests(driver_process_tests tests/win32 zovrt PkgConfig::SQLITE3 zov_test_platform)
unset(ZOV_TEST_FIXTURES)
unset(ZOV_TEST_PROPERTIES)
add_dependencies(driver_process_tests driver_worker)

# The printers of the "Devices" section under Wine, through zov_printer_get and ZOV_DLG1: the
# section is the prefix's own, so every test that writes it holds the lock wine_devices.
set(ZOV_TEST_PROPERTIES RESOURCE_LOCK wine_devices)
zov_unit_tests(win32_printer_tests tests/win32/printers zov zovrt)
unset(ZOV_TEST_PROPERTIES)
set_tests_properties(win32.host PROPERTIES RESOURCE_LOCK wine_devices)

# A host linked with zov.dll's import library that reaches every export by zov/zov.h's
# declarations alone: --disable-auto-import leaves the linker no other way to them.
add_executable(zov_win32_import_host ${PROJECT_SOURCE_DIR}/tests/win32/import_host.c)
target_include_directories(zov_win32_import_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(zov_win32_import_host PRIVATE zov zovrt)
target_link_options(zov_win32_import_host PRIVATE -Wl,--disable-auto-import)
add_test(NAME win32.import_host COMMAND zov_win32_import_host "${ZOV_TEST_PATH_PREFIX}${ZOV_DEF}"
  "${ZOV_TEST_PATH_PREFIX}${CMAKE_BINARY_DIR}/test-tmp/import-host")
set_tests_properties(win32.import_host PROPERTIES FIXTURES_REQUIRED wine_prefix)

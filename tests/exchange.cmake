# A data file is the same file on both platforms: zov_data_exchange (tests/exchange/), a host of
# the product that writes and reads all six tables with their memos, is built by the Linux and by
# the Windows build. The Windows build's test runs its own under Wine and the Linux build's (from
# ZOV_LINUX_BUILD, built before the Windows build as scripts/test does) on the same files.
if(NOT ZOV_TESTS)
  return()
endif()
add_executable(zov_data_exchange ${PROJECT_SOURCE_DIR}/tests/exchange/data_exchange.cpp)
target_link_libraries(zov_data_exchange PRIVATE zov zovrt)
if(WIN32)
  set(ZOV_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "The Linux build whose zov_data_exchange reads and writes the data files of the test data_file.exchange")
  add_test(NAME data_file.exchange
    COMMAND ${PROJECT_SOURCE_DIR}/tests/exchange/exchange.sh ${ZOV_LINUX_BUILD}/zov_data_exchange
            ${CMAKE_BINARY_DIR}/test-tmp/exchange ${CMAKE_CROSSCOMPILING_EMULATOR}
            $<TARGET_FILE:zov_data_exchange>)
  set_tests_properties(data_file.exchange PROPERTIES FIXTURES_REQUIRED wine_prefix)
endif()

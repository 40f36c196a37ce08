# The fax entry dialogs end to end: ZOV_FAXFORM and ZOV_COVERSELE on real cover sheet tables,
# answered through the automation interface, and the lock count tests with other workstations as
# real processes (six selecting ones, and one that holds the data file's write lock). On Windows the
# store faults' folder mapping is the Wine prefix's own profile: the suite holds its lock.
if(WIN32)
  set(ZOV_TEST_PROPERTIES RESOURCE_LOCK wine_devices)
endif()
zov_unit_tests(faxentry_dialog_tests tests/faxentry zov zovrt zov_test_platform)
unset(ZOV_TEST_PROPERTIES)
if(TARGET faxentry_dialog_tests)
  foreach(helper lockcount_worker lockcount_holder)
    add_executable(faxentry_${helper} ${PROJECT_SOURCE_DIR}/tests/faxentry/${helper}.cpp)
    target_include_directories(faxentry_${helper} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(faxentry_${helper} PRIVATE zov zovrt)
    add_dependencies(faxentry_dialog_tests faxentry_${helper})
  endforeach()
  target_compile_definitions(faxentry_dialog_tests PRIVATE
    ZOV_LOCKCOUNT_WORKER="${ZOV_TEST_PATH_PREFIX}$<TARGET_FILE:faxentry_lockcount_worker>"
    ZOV_LOCKCOUNT_HOLDER="${ZOV_TEST_PATH_PREFIX}$<TARGET_FILE:faxentry_lockcount_holder>")
endif()

# The fax entry dialogs end to end: ZOV_FAXFORM and ZOV_COVERSELE on real cover sheet tables,
# answered through the automation interface, and the six-workstation lock count test.
zov_unit_tests(faxentry_dialog_tests tests/faxentry zov zovrt)
if(TARGET faxentry_dialog_tests)
  add_executable(faxentry_lockcount_worker ${PROJECT_SOURCE_DIR}/tests/faxentry/lockcount_worker.cpp)
  target_include_directories(faxentry_lockcount_worker PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(faxentry_lockcount_worker PRIVATE zov zovrt)
  add_dependencies(faxentry_dialog_tests faxentry_lockcount_worker)
  target_compile_definitions(faxentry_dialog_tests PRIVATE
    ZOV_LOCKCOUNT_WORKER="$<TARGET_FILE:faxentry_lockcount_worker>")
endif()

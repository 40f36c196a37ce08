# The fax entry dialogs end to end: ZOV_FAXFORM and ZOV_COVERSELE on real cover sheet tables,
# answered through the automation interface, and the lock count tests with other workstations as
# real processes (six selecting ones, and one that holds the data file's write lock).
zov_unit_tests(faxentry_dialog_tests tests/faxentry zov zovrt)
if(TARGET faxentry_dialog_tests AND NOT WIN32)  # the other workstations are forked
  foreach(helper lockcount_worker lockcount_holder)
    add_executable(faxentry_${helper} ${PROJECT_SOURCE_DIR}/tests/faxentry/${helper}.cpp)
    target_include_directories(faxentry_${helper} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(faxentry_${helper} PRIVATE zov zovrt)
    add_dependencies(faxentry_dialog_tests faxentry_${helper})
  endforeach()
  target_compile_definitions(faxentry_dialog_tests PRIVATE
    ZOV_LOCKCOUNT_WORKER="$<TARGET_FILE:faxentry_lockcount_worker>"
    ZOV_LOCKCOUNT_HOLDER="$<TARGET_FILE:faxentry_lockcount_holder>")
endif()

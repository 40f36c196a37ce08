# cmake --install into a scratch prefix (the man page and the bash completion checked too), then a C host built against the installed files (through
# pkg-config and through find_package(zov)) runs the fax form through the automation interface.
if(ZOV_TESTS)
  add_test(NAME install.host_against_installed_files
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/run.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
            ${CMAKE_C_COMPILER} $<IF:$<BOOL:${ZOV_SANITIZE}>,ON,OFF>)
  set_tests_properties(install.host_against_installed_files PROPERTIES TIMEOUT 300 LABELS install)
endif()

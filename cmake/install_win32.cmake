# The Windows tree: bin/ holds zovrt.dll, zov.dll, libpq.dll and zov.exe (a host needs only these
# beside it: the MinGW runtime is linked in statically); lib/ the import libraries and the .def
# files that name the exports (zov.def with the ordinals); include/zov/ the public headers; the
# documents in share/doc/zov.
install(TARGETS zovrt zov RUNTIME DESTINATION bin COMPONENT runtime ARCHIVE DESTINATION lib COMPONENT development)
install(TARGETS zov_tool RUNTIME DESTINATION bin COMPONENT runtime)
install(FILES ${ZOV_LIBPQ_DIR}/bin/libpq.dll DESTINATION bin COMPONENT runtime)
install(FILES ${CMAKE_BINARY_DIR}/zov.def ${CMAKE_BINARY_DIR}/zovrt.def DESTINATION lib COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zov DESTINATION include
  COMPONENT development FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/docs/zov-command.md ${PROJECT_SOURCE_DIR}/docs/host-example.c ${PROJECT_SOURCE_DIR}/docs/windows.md
  ${PROJECT_SOURCE_DIR}/runtime/table/storage-format.md ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION share/doc/zov COMPONENT development OPTIONAL)

# Installs the product as a library of its ecosystem: libzov and libzovrt, the public headers of
# include/zov, the zov command, a pkg-config file (zov.pc) and a CMake package (find_package(zov)
# gives zov::zov, which brings zov::zovrt with it).
include(CMakePackageConfigHelpers)

set(ZOV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zov)

# Installed binaries find the installed libraries beside them, wherever the prefix is.
set_target_properties(zov PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(zov_tool PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS zovrt zov EXPORT zovTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
install(TARGETS zov_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zov DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development FILES_MATCHING PATTERN "*.h")

install(EXPORT zovTargets NAMESPACE zov:: DESTINATION ${ZOV_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zovConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zovConfig.cmake INSTALL_DESTINATION ${ZOV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zovConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zovConfig.cmake ${PROJECT_BINARY_DIR}/zovConfigVersion.cmake
  DESTINATION ${ZOV_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: the paths are written relative to the file's own place, so an installed tree can
# be moved. A host that uses the table driver and the automation interface needs both libraries.
file(RELATIVE_PATH ZOV_PC_PREFIX_FROM_PCDIR
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZOV_PC_PREFIX_FROM_PCDIR "${ZOV_PC_PREFIX_FROM_PCDIR}")
# A static link (pkg-config --static) needs what the libraries link privately: SQLite, FLTK and
# X11 (the FLTK backend), and the C++ runtime. The FLTK backend is reached only through a weak
# reference, which does not pull it from the archive: -u names it, so a static host gets real
# windows too. The runtime's areas add the libraries they link that have no pkg-config file of
# their own (libcups) to ZOV_STATIC_LINK_LIBS.
list(JOIN ZOV_STATIC_LINK_LIBS " " ZOV_PC_AREA_LIBS)
set(ZOV_PC_LIBS_PRIVATE "-Wl,-u,_ZN5zovrt15makeFltkBackendEv ${ZOV_PC_AREA_LIBS} -lfltk -lX11 -ldl -lstdc++ -lm")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zov.pc.in ${PROJECT_BINARY_DIR}/zov.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zov.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

install(FILES ${PROJECT_SOURCE_DIR}/docs/zov-command.md ${PROJECT_SOURCE_DIR}/docs/host-example.c
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development OPTIONAL)

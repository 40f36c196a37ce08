# The 32-bit Windows build (cmake/i686-w64-mingw32.cmake): the third-party parts as the cross
# build gets them, what Windows leaves out, the runtime's export list, and the tests under Wine in
# a prefix of the build's own. scripts/build-windows prepares ZOV_WIN32_THIRD_PARTY (SQLite's
# amalgamation and libpq, from Debian's sources of the versions the Linux build uses).

set(ZOV_WIN32_THIRD_PARTY "${CMAKE_BINARY_DIR}/third_party" CACHE PATH
  "SQLite's amalgamation (sqlite/) and libpq (libpq/) for Windows, as scripts/build-windows makes them")
set(ZOV_MINGW_TOOL_PREFIX "${ZOV_MINGW_TRIPLET}-")

# zovrt.dll and zov.dll, as hosts load them (import libraries keep their lib prefix).
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Wine runs the build's programs (test discovery, tests) in the build's own prefix, never ~/.wine.
set(ZOV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${ZOV_WINE_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR})
# Test programs see the build's folders as Wine's drive Z: shows them.
set(ZOV_TEST_PATH_PREFIX "Z:")

# The FLTK backend, the CUPS printer source and the INI profile reader are Linux's (on Windows
# the profile is kernel32's).
set(ZOV_LINUX_ONLY "/runtime/ui/fltk/|/runtime/printer/cups\\.cpp$|/runtime/profile/profile\\.cpp$")
# Tests of what is Linux's alone: the INI profile reader and what only a profile file holds, the
# engine's tests whose other process is a forked child, and those of folder permissions and
# read-only mounts (a user nobody, mount namespaces).
string(APPEND ZOV_LINUX_ONLY "|/runtime/profile/profile_(test|fuzz)\\.cpp$|/destination/printer_list_file_test\\.cpp$"
  "|/runtime/table/sqlite/(storage_processes|readonly|readonly_fs)_test\\.cpp$")
# Area builds that need X, FLTK, CUPS or fork are not part of the Windows build: the FLTK tests,
# the benchmarks and the cross-layer tests, but for the areas ZOV_WINDOWS_AREAS names (the
# PostgreSQL server fixture, which serves the driver's tests on both engines, the data file
# exchange with the Linux build, the fax entry, report destination and purge dialogs through
# automation, the Windows build's own tests, and the zov command's answers that both builds must
# give alike).
set(ZOV_LINUX_ONLY_AREAS "/runtime/ui/fltk/build\\.cmake$|/bench/[^/]+\\.cmake$|/tests/[^/]+\\.cmake$")
set(ZOV_WINDOWS_AREAS ${PROJECT_SOURCE_DIR}/tests/pg.cmake ${PROJECT_SOURCE_DIR}/tests/exchange.cmake
  ${PROJECT_SOURCE_DIR}/tests/faxentry.cmake ${PROJECT_SOURCE_DIR}/tests/destination.cmake
  ${PROJECT_SOURCE_DIR}/tests/purge.cmake
  ${PROJECT_SOURCE_DIR}/tests/win32.cmake ${PROJECT_SOURCE_DIR}/tests/command.cmake
  ${PROJECT_SOURCE_DIR}/tests/win32_gui.cmake)

# ---- SQLite: Debian's amalgamation of the Linux build's version, with Debian's options ----
set(ZOV_SQLITE_DIR ${ZOV_WIN32_THIRD_PARTY}/sqlite)
if(NOT EXISTS ${ZOV_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "${ZOV_SQLITE_DIR}/sqlite3.c is missing: scripts/build-windows makes it")
endif()
add_library(zov_sqlite3 STATIC ${ZOV_SQLITE_DIR}/sqlite3.c)
target_include_directories(zov_sqlite3 SYSTEM PUBLIC ${ZOV_SQLITE_DIR})
# The compile options of Debian's libsqlite3 (debian/rules), so that both builds behave alike;
# SQLITE_ENABLE_UPDATE_DELETE_LIMIT is left out: the amalgamation's parser was made without it.
target_compile_definitions(zov_sqlite3 PRIVATE
  SQLITE_SECURE_DELETE SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS
  SQLITE_ENABLE_RTREE=1 SQLITE_SOUNDEX=1 SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_OMIT_LOOKASIDE=1
  SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ALLOW_ROWID_IN_VIEW SQLITE_ENABLE_LOAD_EXTENSION SQLITE_ENABLE_JSON1
  SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_THREADSAFE=1 SQLITE_ENABLE_FTS3_TOKENIZER=1 SQLITE_USE_URI=1
  SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_ENABLE_PREUPDATE_HOOK SQLITE_ENABLE_SESSION SQLITE_ENABLE_STMTVTAB
  SQLITE_MAX_VARIABLE_NUMBER=250000)
target_compile_options(zov_sqlite3 PRIVATE -O2 -fno-strict-aliasing -w)
set_target_properties(zov_sqlite3 PROPERTIES C_VISIBILITY_PRESET default)
# The name the Linux build's pkg-config module gives SQLite, so that every area links it alike.
add_library(PkgConfig::SQLITE3 ALIAS zov_sqlite3)

# ---- libpq: Debian's PostgreSQL source, cross-built (libpq.dll beside zovrt.dll) ----
# libpq.dll keeps its own small pthread emulation to itself; linked into zovrt.dll it would clash
# with winpthreads' names.
set(ZOV_LIBPQ_DIR ${ZOV_WIN32_THIRD_PARTY}/libpq)
if(NOT EXISTS ${ZOV_LIBPQ_DIR}/bin/libpq.dll)
  message(FATAL_ERROR "${ZOV_LIBPQ_DIR}/bin/libpq.dll is missing: scripts/build-windows makes it")
endif()
add_library(PkgConfig::LIBPQ SHARED IMPORTED)
set_target_properties(PkgConfig::LIBPQ PROPERTIES
  IMPORTED_LOCATION ${ZOV_LIBPQ_DIR}/bin/libpq.dll
  IMPORTED_IMPLIB ${ZOV_LIBPQ_DIR}/lib/libpq.dll.a
  INTERFACE_INCLUDE_DIRECTORIES ${ZOV_LIBPQ_DIR}/include)
# Programs of the build tree find it beside them, as installed ones do.
file(COPY ${ZOV_LIBPQ_DIR}/bin/libpq.dll DESTINATION ${CMAKE_BINARY_DIR})

# ---- nlohmann JSON: header-only; only its own folder of /usr/include is seen ----
set(ZOV_JSON_INCLUDE ${CMAKE_BINARY_DIR}/third_party-include)
file(MAKE_DIRECTORY ${ZOV_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${ZOV_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZOV_JSON_INCLUDE})

# SQLite is linked into zovrt.dll, so a test that reaches SQLite itself (a raw connection, a
# faulting VFS) links the runtime's objects: one SQLite in the process, as on Linux (the table
# tests do everywhere).
set(ZOV_PLATFORM_INTERNAL_PROGRAMS driver_process_tests)

# ---- benchmarks: Google Benchmark from Debian's source (scripts/build-windows --bench fetches it) ----
# Only the benchmarks that need neither X, FLTK nor CUPS: the table driver's against raw SQLite,
# and the Win32 dialogs' against a dialog written by hand.
if(ZOV_BENCH)
  set(ZOV_BENCHMARK_DIR ${ZOV_WIN32_THIRD_PARTY}/benchmark)
  if(NOT EXISTS ${ZOV_BENCHMARK_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "${ZOV_BENCHMARK_DIR} is missing: scripts/build-windows --bench fetches it (or -DZOV_BENCH=OFF)")
  endif()
  foreach(option BENCHMARK_ENABLE_TESTING BENCHMARK_ENABLE_GTEST_TESTS BENCHMARK_ENABLE_INSTALL
                 BENCHMARK_ENABLE_WERROR BENCHMARK_INSTALL_DOCS BENCHMARK_ENABLE_DOXYGEN)
    set(${option} OFF CACHE BOOL "" FORCE)
  endforeach()
  set(BENCHMARK_ENABLE_LIBPFM OFF CACHE BOOL "" FORCE)
  # Debian's tree reads no git tags: "0.0.0" makes the library take its project() version.
  set(GIT_VERSION "0.0.0")
  add_subdirectory(${ZOV_BENCHMARK_DIR} ${CMAKE_BINARY_DIR}/benchmark EXCLUDE_FROM_ALL SYSTEM)
  list(APPEND ZOV_WINDOWS_AREAS ${PROJECT_SOURCE_DIR}/bench/driver.cmake ${PROJECT_SOURCE_DIR}/bench/win32_dialog.cmake)
endif()
# A static link would leave out DllMain, which starts the runtime: on Windows the DLLs only.
set(ZOV_STATIC_LIBS OFF CACHE BOOL "" FORCE)

# ---- icons: real .ico resources of the DLLs, made from the XPM icon sources ----
# zov_windows_icons(TARGET NAME XPM...) gives TARGET one ICON resource per picture, named by its
# file's name (PRN_FAX_ICO.xpm: the icon group PRN_FAX_ICO, as the runtime finds pictures). Each
# .ico holds the picture at 16, 32 and 48 pixels (the 32 pixel source itself, and ImageMagick's
# resamplings of it), so that Windows has an image for each of the dialog scales it uses; the
# resource script NAME.rc is compiled by windres.
enable_language(RC)
find_program(ZOV_IMAGEMAGICK_CONVERT NAMES convert PATHS /usr/bin NO_DEFAULT_PATH)
find_program(ZOV_IMAGEMAGICK_CONVERT NAMES convert)
if(NOT ZOV_IMAGEMAGICK_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is missing (scripts/bootstrap installs imagemagick): the Windows icons are made with it")
endif()
function(zov_windows_icons target name)
  set(dir ${CMAKE_BINARY_DIR}/generated/icons-${name})
  file(MAKE_DIRECTORY ${dir})
  set(rc "// Generated at configure time by cmake/windows.cmake. Do not edit.\n")
  set(icons "")
  foreach(xpm ${ARGN})
    get_filename_component(group ${xpm} NAME_WE)
    set(ico ${dir}/${group}.ico)
    add_custom_command(OUTPUT ${ico}
      COMMAND ${ZOV_IMAGEMAGICK_CONVERT} ${xpm} ( -clone 0 -resize 16x16 ) ( -clone 0 -resize 48x48 ) ${ico}
      DEPENDS ${xpm}
      COMMENT "Making the icon ${group}.ico"
      VERBATIM)
    list(APPEND icons ${ico})
    string(APPEND rc "${group} ICON \"${ico}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${name}.rc CONTENT "${rc}")
  # The icons are sources too, so that the target that compiles the script (the library's
  # objects) makes them first.
  set_source_files_properties(${dir}/${name}.rc PROPERTIES OBJECT_DEPENDS "${icons}")
  target_sources(${target} PRIVATE ${icons} ${dir}/${name}.rc)
endfunction()

# ---- the runtime's link: Winsock, and the names of runtime/libzovrt.map exported ----
# The map lists C names and demangled C++ signatures; the .def needs the symbols. Before zovrt.dll
# is linked, cmake/windows_def.cmake reads the objects' symbol table and writes zovrt.def with
# every symbol the map names (size_t is unsigned int here where the map says unsigned long).
function(zov_windows_runtime_link)
  target_link_libraries(zovrt PRIVATE ws2_32)  # WSAPoll, for the server connections' deadlines
  set(def ${CMAKE_BINARY_DIR}/zovrt.def)
  add_custom_command(TARGET zovrt PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${ZOV_MINGW_TOOL_PREFIX}nm -DMAP=${PROJECT_SOURCE_DIR}/runtime/libzovrt.map
            -DOUT=${def} -DLIBRARY=zovrt.dll "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:zovrt_internal>,|>"
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_def.cmake
    VERBATIM)
  target_link_options(zovrt PRIVATE ${def})
  set_property(TARGET zovrt APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/libzovrt.map)
endfunction()

# ---- tests: GoogleTest cross-built, run under Wine in the build's own prefix ----
if(ZOV_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
  enable_testing()
  include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
endif()

# The public records' layout is pinned in runtime/common/abi_layout.cpp, which every build of the
# runtime compiles for its own platform (LP64 here). This test compiles it for 32-bit Windows too,
# with the MinGW-w64 compiler of the Windows build, so that the ILP32 column is checked on Linux.
if(ZOV_TESTS)
  find_program(ZOV_MINGW_CXX i686-w64-mingw32-g++)
  if(ZOV_MINGW_CXX)
    add_test(NAME abi_layout.ilp32
      COMMAND ${ZOV_MINGW_CXX} -std=c++20 -fsyntax-only -I${PROJECT_SOURCE_DIR}/include
              ${PROJECT_SOURCE_DIR}/runtime/common/abi_layout.cpp)
  else()
    message(STATUS "i686-w64-mingw32-g++ not found: abi_layout.ilp32 (the 32-bit Windows layout) is not checked")
  endif()
endif()

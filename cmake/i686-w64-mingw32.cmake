# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 (i686, posix threads: std::thread and
# std::mutex come from winpthreads). The MinGW runtime (libgcc, libstdc++, winpthread) is linked
# statically, so zovrt.dll, zov.dll and zov.exe import only Windows' own DLLs. Programs built
# here run under Wine: CTest prepends the emulator to every test command.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
# scripts/build-windows does this, with SQLite and libpq built from Debian's sources.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZOV_MINGW_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER ${ZOV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static links libgcc, libstdc++ and winpthread into each DLL and program (import libraries of
# Windows' own DLLs stay import libraries).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Quiet Wine with no Mono or Gecko installers; the prefix (WINEPREFIX) is the test fixture's,
# set per test, never the user's ~/.wine.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEARCH=win32 wine)

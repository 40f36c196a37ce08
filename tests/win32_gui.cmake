# The Win32 dialogs under Wine and Xvfb (tests/win32_gui): the probe that reads a dialog from
# beside it, built for Windows, and the tests themselves, a Linux program (they drive xdotool and
# Xvfb) built natively from tests/win32_gui/ as a sub-build of the Windows build.
if(NOT WIN32 OR NOT ZOV_TESTS)
  return()
endif()
add_executable(zov_win32_probe ${PROJECT_SOURCE_DIR}/tests/win32_gui/probe.cpp)
# Another workstation holding a cover sheet file's write lock (the lock count cannot be moved).
add_executable(zov_win32_lock_holder ${PROJECT_SOURCE_DIR}/tests/win32_gui/lock_holder.cpp)
target_include_directories(zov_win32_lock_holder PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(zov_win32_lock_holder PRIVATE zov zovrt)

# The tests: a native sub-build (no cross toolchain) of tests/win32_gui, run by CTest tests each
# in a Wine prefix and on an Xvfb of its own (a prefix's printers and dpi are its tests' to set, and
# the active window is one per prefix's desktop): win32.gui, the dialog tests one after another,
# and the parity table's rows in ZOV_WIN32_PARITY_SHARDS shards side by side (a row is mostly
# waiting for Wine and for the keys' pauses).
include(ExternalProject)
set(ZOV_WIN32_GUI_NATIVE ${CMAKE_BINARY_DIR}/win32_gui-native)
ExternalProject_Add(zov_win32_gui_tests
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/win32_gui
  BINARY_DIR ${ZOV_WIN32_GUI_NATIVE}
  CMAKE_ARGS -DZOV_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL OFF)
add_dependencies(zov_win32_gui_tests zov_tool zov_win32_probe zov_win32_lock_holder)
set(ZOV_WIN32_PARITY_SHARDS 3 CACHE STRING "CTest tests the Win32 dialogs' parity rows are shared out to")
set(zov_win32_gui_programs
  "ZOV_WIN32_GUI_ZOV=$<TARGET_FILE:zov_tool>;ZOV_WIN32_GUI_PROBE=$<TARGET_FILE:zov_win32_probe>;ZOV_WIN32_GUI_LOCK_HOLDER=$<TARGET_FILE:zov_win32_lock_holder>;ZOV_WIN32_GUI_PREFIX_SCRIPT=${PROJECT_SOURCE_DIR}/tests/wine/prefix.sh")
add_test(NAME win32.gui COMMAND ${ZOV_WIN32_GUI_NATIVE}/win32_gui_tests --gtest_filter=Win32Gui.*)
set_tests_properties(win32.gui PROPERTIES TIMEOUT 900 ENVIRONMENT
  "${zov_win32_gui_programs};ZOV_WIN32_GUI_PREFIX=${CMAKE_BINARY_DIR}/wine-gui-prefix;ZOV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;ZOV_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
math(EXPR zov_last_shard "${ZOV_WIN32_PARITY_SHARDS} - 1")
foreach(shard RANGE ${zov_last_shard})
  add_test(NAME win32.parity.${shard} COMMAND ${ZOV_WIN32_GUI_NATIVE}/win32_gui_tests --gtest_filter=Rows/Win32Parity.*)
  set_tests_properties(win32.parity.${shard} PROPERTIES TIMEOUT 900 ENVIRONMENT
    "${zov_win32_gui_programs};ZOV_WIN32_GUI_PREFIX=${CMAKE_BINARY_DIR}/wine-gui-prefix-parity${shard};ZOV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/parity${shard};GTEST_TOTAL_SHARDS=${ZOV_WIN32_PARITY_SHARDS};GTEST_SHARD_INDEX=${shard}")
endforeach()

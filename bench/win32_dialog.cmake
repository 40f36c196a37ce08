# ZOV_DLG1 in a real Win32 dialog, call to first paint, against the same dialog written by hand
# with DialogBoxIndirectParamW, in one run (bench/win32_dialog_bench.cpp). Windows build only; it
# needs a display (scripts/build-windows --bench gives it one).
if(NOT WIN32 OR NOT ZOV_BENCH)
  return()
endif()
add_executable(win32_dialog_bench ${CMAKE_CURRENT_LIST_DIR}/win32_dialog_bench.cpp
  ${PROJECT_SOURCE_DIR}/runtime/ui/win32/dialog_template.cpp)
target_include_directories(win32_dialog_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(win32_dialog_bench PRIVATE zov zovrt benchmark::benchmark comctl32 gdi32 user32)

# The Win32 backend (Windows only): the system libraries of its dialogs, and the runtime's own icon
# as a real icon resource of zovrt.dll (runtime/window/icons).
if(NOT WIN32)
  return()
endif()
target_link_libraries(zovrt PRIVATE comctl32 comdlg32 gdi32 user32 winspool)
zov_windows_icons(zovrt zovrt ${PROJECT_SOURCE_DIR}/runtime/window/icons/EXCLAMATION_ICO.xpm)

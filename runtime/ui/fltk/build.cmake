# Unit tests of the FLTK backend's own pieces (fonts and dialog units, XPM pictures, the scale).
# The sources are compiled into the test program: libzovrt exports only the runtime's interface.
zov_unit_tests(fltk_tests runtime/ui/fltk fltk)
if(TARGET fltk_tests)
  target_sources(fltk_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/xpm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display.cpp)
  target_include_directories(fltk_tests PRIVATE ${PROJECT_SOURCE_DIR}/include ${FLTK_INCLUDE_DIRS})
  find_package(X11 REQUIRED)
  target_link_libraries(fltk_tests PRIVATE X11::X11)
endif()

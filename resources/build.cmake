# The module's resources: windows.json and the nine XPM icons, checked and embedded into libzov at
# build time (resources/embed.cmake), and the unit tests that hold each window to its table.
set(ZOV_RESOURCE_CPP ${CMAKE_BINARY_DIR}/generated/resources_data.cpp)
file(GLOB ZOV_ICON_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/*.xpm)
add_custom_command(
  OUTPUT ${ZOV_RESOURCE_CPP}
  COMMAND ${CMAKE_COMMAND} -DJSON=${PROJECT_SOURCE_DIR}/resources/windows.json
          -DICONS=${PROJECT_SOURCE_DIR}/resources/icons -DOUT=${ZOV_RESOURCE_CPP}
          -P ${PROJECT_SOURCE_DIR}/resources/embed.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/windows.json ${ZOV_ICON_FILES}
          ${PROJECT_SOURCE_DIR}/resources/embed.cmake
  COMMENT "Checking and embedding windows.json and the icons"
  VERBATIM)
# One target owns the generated source, so a parallel build runs the generator once; libzov and
# the tests link its object.
add_library(zov_resources OBJECT ${ZOV_RESOURCE_CPP})
target_include_directories(zov_resources PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(zov PRIVATE zov_resources)
# On Windows the icons are also real icon resources of zov.dll, which its dialogs show.
if(WIN32)
  zov_windows_icons(zov zov ${ZOV_ICON_FILES})
endif()

zov_unit_tests(resources_tests resources zovrt nlohmann_json::nlohmann_json)
if(TARGET resources_tests)
  # The tests read the embedded bytes directly (libzov exports only its public names).
  target_link_libraries(resources_tests PRIVATE zov_resources)
endif()
# zov controls reads the same embedded window resource (libzov exports only its public names).
target_link_libraries(zov_tool PRIVATE zov_resources)

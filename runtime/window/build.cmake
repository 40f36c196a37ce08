# runtime/window: the window model, the resource loader, events, bindings, queues, and the runtime's
# own windows (the message box here, the printer dialog in runtime/printer), embedded at build time.
set(ZOVRT_OWN_CPP ${CMAKE_BINARY_DIR}/generated/runtime_own.cpp)
set(ZOVRT_OWN_FILES
  kMessageJson=${PROJECT_SOURCE_DIR}/runtime/window/message.json
  kPrinterDialogJson=${PROJECT_SOURCE_DIR}/runtime/printer/printerdialog.json
  kExclamationIcon=${PROJECT_SOURCE_DIR}/runtime/window/icons/EXCLAMATION_ICO.xpm)
set(ZOVRT_OWN_DEPENDS "")
foreach(pair ${ZOVRT_OWN_FILES})
  string(REGEX REPLACE "^[A-Za-z0-9_]+=" "" file "${pair}")
  list(APPEND ZOVRT_OWN_DEPENDS ${file})
endforeach()
string(REPLACE ";" "|" ZOVRT_OWN_ARG "${ZOVRT_OWN_FILES}")
add_custom_command(
  OUTPUT ${ZOVRT_OWN_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ZOVRT_OWN_CPP} "-DFILES=${ZOVRT_OWN_ARG}"
          -P ${PROJECT_SOURCE_DIR}/runtime/window/embed.cmake
  DEPENDS ${ZOVRT_OWN_DEPENDS} ${PROJECT_SOURCE_DIR}/runtime/window/embed.cmake
  COMMENT "Embedding the runtime's own windows and icons"
  VERBATIM)
target_sources(zovrt PRIVATE ${ZOVRT_OWN_CPP})

zov_unit_tests(window_unit_tests runtime/window zovrt nlohmann_json::nlohmann_json)

# The loader and the message splitter under libFuzzer (zov_fuzz_target), with the window
# definitions and the texts of fuzz-seeds/ as its corpus (the definitions as -seed_inputs).
zov_fuzz_target(window_resource_fuzz ENTRY ${PROJECT_SOURCE_DIR}/runtime/window/resource_fuzz.cpp
  LINKS zovrt_internal nlohmann_json::nlohmann_json
  SEEDS ${PROJECT_SOURCE_DIR}/resources/windows.json ${PROJECT_SOURCE_DIR}/runtime/window/message.json
        ${PROJECT_SOURCE_DIR}/runtime/printer/printerdialog.json ${PROJECT_SOURCE_DIR}/runtime/window/fuzz-seeds)
if(TARGET window_unit_tests)
  target_compile_definitions(window_unit_tests PRIVATE ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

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

# The loader and the message splitter under libFuzzer (clang): configure with -DZOV_FUZZ=ON
# -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang, build window_resource_fuzz and run it with
# the window definitions as seeds: mkdir corpus && cp resources/windows.json runtime/window/message.json
# runtime/printer/printerdialog.json corpus/ && window_resource_fuzz -max_total_time=180 corpus/
# The sources under test are compiled into the fuzzer itself so that they carry its coverage.
if(ZOV_FUZZ)
  add_executable(window_resource_fuzz
    ${PROJECT_SOURCE_DIR}/runtime/window/resource_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/runtime/window/resource.cpp
    ${PROJECT_SOURCE_DIR}/runtime/window/message_text.cpp)
  target_include_directories(window_resource_fuzz PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(window_resource_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(window_resource_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(window_resource_fuzz PRIVATE nlohmann_json::nlohmann_json)
endif()
if(TARGET window_unit_tests)
  target_compile_definitions(window_unit_tests PRIVATE ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

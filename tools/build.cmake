# The zov command: its install rules with the libraries' (cmake/install.cmake; on Windows the
# Windows tree of cmake/install_win32.cmake), its man page and bash completion, and the script
# reader under libFuzzer.
if(WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/install_win32.cmake)
else()
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)

# The script reader under libFuzzer (zov_fuzz_target), with the sample scripts of fuzz-seeds/ as
# its corpus (and -dict=tools/script_fuzz.dict). The command's sources it tests are compiled into it.
zov_fuzz_target(zov_script_fuzz ENTRY ${PROJECT_SOURCE_DIR}/tools/script_fuzz.cpp
  SOURCES ${PROJECT_SOURCE_DIR}/tools/script.cpp ${PROJECT_SOURCE_DIR}/tools/shown.cpp
          ${PROJECT_SOURCE_DIR}/tools/native_text_posix.cpp LINKS zovrt
  SEEDS ${PROJECT_SOURCE_DIR}/tools/fuzz-seeds)

# zov.1, made from the command's help at build time (cmake/manpage.cmake). The built command runs
# for it, so a sanitizer build must not fail it over leaks at exit.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(ZOV_MAN_PAGE ${PROJECT_BINARY_DIR}/zov.1)
  add_custom_command(
    OUTPUT ${ZOV_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_COMMAND} -DZOV=$<TARGET_FILE:zov_tool> -DHELP2MAN=${HELP2MAN}
            -DEXTRA=${PROJECT_SOURCE_DIR}/tools/zov.h2m -DOUT=${ZOV_MAN_PAGE}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    DEPENDS zov_tool ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake ${PROJECT_SOURCE_DIR}/tools/zov.h2m
    COMMENT "Making the zov(1) man page from the command's help"
    VERBATIM)
  add_custom_target(zov_man ALL DEPENDS ${ZOV_MAN_PAGE})
  install(FILES ${ZOV_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
else()
  message(WARNING "help2man not found: the zov(1) man page is not made (scripts/bootstrap installs it)")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/tools/zov.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME zov COMPONENT runtime)
endif()

# zov controls also lists the runtime's own windows (the message box, the printer dialog): their
# definitions embedded into the command by the runtime's own generator (one owner: zov_tool).
set(ZOV_TOOL_WINDOWS_CPP ${CMAKE_BINARY_DIR}/generated/tool_runtime_windows.cpp)
add_custom_command(
  OUTPUT ${ZOV_TOOL_WINDOWS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${ZOV_TOOL_WINDOWS_CPP}
          "-DFILES=kMessageJson=${PROJECT_SOURCE_DIR}/runtime/window/message.json|kPrinterDialogJson=${PROJECT_SOURCE_DIR}/runtime/printer/printerdialog.json"
          -P ${PROJECT_SOURCE_DIR}/runtime/window/embed.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/runtime/window/message.json ${PROJECT_SOURCE_DIR}/runtime/printer/printerdialog.json
          ${PROJECT_SOURCE_DIR}/runtime/window/embed.cmake
  COMMENT "Embedding the runtime's own windows for zov controls"
  VERBATIM)
target_sources(zov_tool PRIVATE ${ZOV_TOOL_WINDOWS_CPP})

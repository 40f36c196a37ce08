# The installed printers from CUPS, end to end: each test starts a private CUPS scheduler of its
# own (cupsd on a socket in a temporary folder, never the machine's), fills it with queues and
# looks at the dialogs through the automation interface and at `zov printers`.
zov_unit_tests(cups_printer_tests tests/printers zov zovrt nlohmann_json::nlohmann_json)
if(TARGET cups_printer_tests)
  target_compile_definitions(cups_printer_tests PRIVATE ZOV_TOOL_PATH="$<TARGET_FILE:zov_tool>")
  add_dependencies(cups_printer_tests zov_tool)
endif()

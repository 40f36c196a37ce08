# The installed printers from CUPS, end to end: each test starts a private CUPS scheduler of its
# own (cupsd on a socket in a temporary folder, never the machine's), fills it with queues and
# looks at the dialogs through the automation interface (`zov printers` over the same fixture is
# tested with the command, in tests/tools/printers).
zov_unit_tests(cups_printer_tests tests/printers zov zovrt nlohmann_json::nlohmann_json)

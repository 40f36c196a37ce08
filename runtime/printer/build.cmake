# runtime/printer: the current printer, the printer dialog and the profile reader.

# ---- profile reader (unit tests beside profile.cpp) ----
zov_unit_tests(printer_unit_tests runtime/printer zovrt)
# ---- end profile reader ----

# runtime/printer: the current printer, the printer dialog and the CUPS printer source (which
# answers the profile's [Devices] where the profile lets it). libcups is linked into libzovrt only;
# Debian ships no cups.pc, so its flags come from cups-config.

# ---- CUPS printer source (libcups2, called from cups.cpp alone; Linux only) ----
if(NOT WIN32)
find_program(CUPS_CONFIG cups-config REQUIRED)
execute_process(COMMAND ${CUPS_CONFIG} --cflags OUTPUT_VARIABLE ZOV_CUPS_CFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CUPS_CONFIG} --libs OUTPUT_VARIABLE ZOV_CUPS_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(ZOV_CUPS_CFLAGS UNIX_COMMAND "${ZOV_CUPS_CFLAGS}")
separate_arguments(ZOV_CUPS_LIBS UNIX_COMMAND "${ZOV_CUPS_LIBS}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/printer/cups.cpp TARGET_DIRECTORY zovrt
                            PROPERTIES COMPILE_OPTIONS "${ZOV_CUPS_CFLAGS}")
target_link_libraries(zovrt PRIVATE ${ZOV_CUPS_LIBS})
list(APPEND ZOV_STATIC_LINK_LIBS ${ZOV_CUPS_LIBS})  # for a static host's link (zov.pc)
endif()
# ---- end CUPS printer source ----

# Unit tests of the current printer, the printer dialog and the device URIs, over test profiles
# (on Windows the Wine prefix's own profile: the tests hold its lock).
if(WIN32)
  set(ZOV_TEST_PROPERTIES RESOURCE_LOCK wine_devices)
endif()
zov_unit_tests(printer_unit_tests runtime/printer zovrt zov_test_platform)
unset(ZOV_TEST_PROPERTIES)

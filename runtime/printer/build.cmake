# runtime/printer: the current printer, the printer dialog, the profile reader and the CUPS
# printer source. libcups is linked into libzovrt only; Debian ships no cups.pc, so its flags come
# from cups-config.

# ---- CUPS printer source (libcups2, called from cups.cpp alone) ----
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
# ---- end CUPS printer source ----

# ---- profile reader (unit tests beside profile.cpp) ----
zov_unit_tests(printer_unit_tests runtime/printer zovrt)
# The reader under libFuzzer (zov_fuzz_target), with the profiles of fuzz-seeds/ as its corpus.
zov_fuzz_target(profile_fuzz ENTRY ${PROJECT_SOURCE_DIR}/runtime/printer/profile_fuzz.cpp LINKS zovrt_internal
  SEEDS ${PROJECT_SOURCE_DIR}/runtime/printer/fuzz-seeds)
# ---- end profile reader ----

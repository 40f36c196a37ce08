# destination: the printer list builder, the report destination frame, ZOV_DLG1 and ZOV_DLG2
# (compiled into libzov). The builder's unit tests link the product's objects (ZOV_INTERNAL_PROGRAMS),
# since libzov exports only the names of its export table; the dialogs are tested end to end in
# tests/destination. On Windows the installed printers are the Wine prefix's own profile: the tests
# hold its lock.
if(WIN32)
  set(ZOV_TEST_PROPERTIES RESOURCE_LOCK wine_devices)
endif()
zov_unit_tests(destination_unit_tests destination zov zovrt zov_test_platform)
unset(ZOV_TEST_PROPERTIES)

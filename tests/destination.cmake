# The report destination dialogs end to end: ZOV_DLG1, ZOV_DLG2 and their shared frame through the
# automation interface, over test profiles (tests/platform/profile.h). On Windows the printers are
# the Wine prefix's own "Devices" section: the suite holds its lock.
if(WIN32)
  set(ZOV_TEST_PROPERTIES RESOURCE_LOCK wine_devices)
endif()
zov_unit_tests(destination_dialog_tests tests/destination zov zovrt zov_test_platform)
unset(ZOV_TEST_PROPERTIES)

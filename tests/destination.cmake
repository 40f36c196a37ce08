# The report destination dialogs end to end: ZOV_DLG1, ZOV_DLG2 and their shared frame through the
# automation interface, over test profiles named by ZOV_PROFILE.
zov_unit_tests(destination_dialog_tests tests/destination zov zovrt)

# The destination dialogs in real windows under a private Xvfb (tests/gui/xvfb_fixture.h):
# screenshots into <build>/screenshots/, real key events from xdotool. Skipped with a message
# where Xvfb is absent.
zov_unit_tests(destination_gui_tests tests/destination_gui zov zovrt)

# GUI tests: the purge prompts and the six windows in real FLTK windows on a private Xvfb
# (tests/gui/xvfb_fixture.h), driven with xdotool; screenshots go to <build>/screenshots/.
zov_unit_tests(gui_tests tests/gui zov zovrt)

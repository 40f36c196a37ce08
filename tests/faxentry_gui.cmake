# The fax entry dialogs in real FLTK windows on a private Xvfb (tests/gui/xvfb_fixture.h): a typed
# recipient and Enter, a double click on a row; screenshots go to <build>/screenshots/.
zov_unit_tests(faxentry_gui_tests tests/faxentry_gui zov zovrt)

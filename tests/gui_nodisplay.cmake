# Real windows without a reachable X server: the dialog returns as closed (tests/gui_nodisplay).
zov_unit_tests(gui_nodisplay_tests tests/gui_nodisplay zov zovrt)

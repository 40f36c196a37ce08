# Unit tests of the FLTK backend's own pieces (fonts and dialog units, XPM pictures, the scale, how
# the widgets draw), linked with the runtime's objects (ZOV_INTERNAL_PROGRAMS): libzovrt exports
# only the runtime's interface.
zov_unit_tests(fltk_tests runtime/ui/fltk zovrt)

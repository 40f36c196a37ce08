# Fax entry: the unit tests of the cover sheet access and lists. The operations are internal to
# libzov (hidden), so the test program links the product's objects (ZOV_INTERNAL_PROGRAMS).
zov_unit_tests(faxentry_tests faxentry zov zovrt)

# runtime/profile: the profile reader (GetProfileStringA over the user's INI file), which the
# current printer, the printer list and the table driver's [Databases] mapping read.
zov_unit_tests(profile_unit_tests runtime/profile zovrt)
# The reader under libFuzzer (zov_fuzz_target), with the profiles of fuzz-seeds/ as its corpus.
zov_fuzz_target(profile_fuzz ENTRY ${PROJECT_SOURCE_DIR}/runtime/profile/profile_fuzz.cpp LINKS zovrt_internal
  SEEDS ${PROJECT_SOURCE_DIR}/runtime/profile/fuzz-seeds)

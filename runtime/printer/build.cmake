# runtime/printer: the current printer, the printer dialog and the profile reader.

# ---- profile reader (unit tests beside profile.cpp) ----
zov_unit_tests(printer_unit_tests runtime/printer zovrt)
# The reader under libFuzzer (clang): configure with -DZOV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
# -DCMAKE_C_COMPILER=clang, build profile_fuzz and run it with a few profiles as seeds:
# profile_fuzz -max_total_time=180 corpus/. profile.cpp is compiled into the fuzzer itself so that
# it carries its coverage.
if(ZOV_FUZZ)
  add_executable(profile_fuzz
    ${PROJECT_SOURCE_DIR}/runtime/printer/profile_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/runtime/printer/profile.cpp)
  target_include_directories(profile_fuzz PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
# ---- end profile reader ----

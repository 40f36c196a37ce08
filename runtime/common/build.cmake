# runtime/common: the pieces every other runtime folder and the product build on (the record field
# codec, the fixed-width text helpers, the error record). Its header-only parts are tested alone.
zov_unit_tests(common_unit_tests runtime/common)
if(TARGET common_unit_tests)
  target_include_directories(common_unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/include)
endif()

# The CUPS printer source's benchmark: the printer list built from 1,000 queues of a private
# scheduler (first build and cached build) against the profile-based build of 1,000 printers, and
# ZOV_DLG1's call-to-first-wait over both. It links the product's objects (ZOV_INTERNAL_PROGRAMS).
if(ZOV_BENCH)
  add_executable(cups_bench ${CMAKE_CURRENT_LIST_DIR}/cups_bench.cpp)
  target_include_directories(cups_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(cups_bench PRIVATE zov zovrt benchmark::benchmark)
endif()

# destination: the printer list builder, the report destination frame, ZOV_DLG1 and ZOV_DLG2
# (compiled into libzov). The builder's unit tests compile it directly, since libzov exports only
# the names of its export table; the dialogs are tested end to end in tests/destination.
zov_unit_tests(destination_unit_tests destination zovrt)
if(TARGET destination_unit_tests)
  target_sources(destination_unit_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/printer_list.cpp)
endif()

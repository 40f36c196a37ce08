# destination: the printer list builder, the report destination frame, ZOV_DLG1 and ZOV_DLG2
# (compiled into libzov). Their unit tests compile the builder and the frame's helpers directly,
# since libzov exports only the names of its export table.
zov_unit_tests(destination_unit_tests destination zovrt)
if(TARGET destination_unit_tests)
  target_sources(destination_unit_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/printer_list.cpp ${CMAKE_CURRENT_LIST_DIR}/frame.cpp)
endif()

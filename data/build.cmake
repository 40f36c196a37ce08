# libzov's link: the version script exports exactly the names of the export table. The data
# unit tests: layouts, start-up state.
target_link_options(zov PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/libzov.map")
set_property(TARGET zov APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/libzov.map")

zov_unit_tests(zov_data_tests data zov zovrt)

# The zov command: its install rules with the libraries' (cmake/install.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)

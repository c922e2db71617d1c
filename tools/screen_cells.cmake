# zarno_screen_cells: the screenshot reader the real-window tests and the
# benchmarks share. Included from each folder that needs it.
if(NOT TARGET zarno_screen_cells)
  add_executable(zarno_screen_cells ${PROJECT_SOURCE_DIR}/tools/screen_cells.cpp)
  target_link_libraries(zarno_screen_cells PRIVATE zarno_core)
  set_target_properties(zarno_screen_cells PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endif()

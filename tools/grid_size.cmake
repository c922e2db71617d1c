# The picture's size as the game's code gives it (screen/grid_size.h), for
# the files the build fills in from templates (the web page's shell):
# ZARNO_PICTURE_WIDTH and ZARNO_PICTURE_HEIGHT, in pixels.
set(grid_size_h ${PROJECT_SOURCE_DIR}/screen/grid_size.h)
file(STRINGS ${grid_size_h} sizes REGEX "^constexpr int (grid_columns|grid_rows|cell_pixels) = [0-9]+;$")
foreach(line ${sizes})
  string(REGEX REPLACE "^constexpr int ([a-z_]+) = ([0-9]+);$" "\\1;\\2" pair "${line}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  set(zarno_${name} ${value})
endforeach()
if(NOT zarno_grid_columns OR NOT zarno_grid_rows OR NOT zarno_cell_pixels)
  message(FATAL_ERROR "${grid_size_h} does not give grid_columns, grid_rows and cell_pixels as plain numbers")
endif()
math(EXPR ZARNO_PICTURE_WIDTH "${zarno_grid_columns} * ${zarno_cell_pixels}")
math(EXPR ZARNO_PICTURE_HEIGHT "${zarno_grid_rows} * ${zarno_cell_pixels}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${grid_size_h})

# Read before project(): the compilers and the toolchain the presets of
# CMakePresets.json name, each with the Debian package that has it, so that
# a missing one is named by its package (as tools/build_options.cmake names
# the tests' needs) rather than by CMake's generic "not found". Programs are
# looked for on PATH, as CMake looks for a compiler given by name.
set(zarno_compiler_packages g++:g++ clang++:clang)
foreach(entry ${zarno_compiler_packages})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 program)
  list(GET entry 1 package)
  if(CMAKE_CXX_COMPILER STREQUAL program)
    find_program(ZARNO_COMPILER_FOUND ${program} NO_CACHE)
    if(NOT ZARNO_COMPILER_FOUND)
      message(FATAL_ERROR "The compiler ${program} is not installed: it is in the Debian package ${package} "
        "(sh tools/install-deps.sh installs everything the presets use).")
    endif()
  endif()
endforeach()
if(CMAKE_TOOLCHAIN_FILE MATCHES "/emscripten/" AND NOT EXISTS "${CMAKE_TOOLCHAIN_FILE}")
  message(FATAL_ERROR "emscripten's toolchain ${CMAKE_TOOLCHAIN_FILE} is not there: it is in the Debian "
    "package emscripten (sh tools/web.sh installs what the web page needs).")
endif()

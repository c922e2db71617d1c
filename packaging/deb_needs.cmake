# Read by cpack before it makes the Debian package (CPACK_PROJECT_CONFIG_FILE).
# The package's Depends come from dpkg-shlibdeps, run on the programs that
# file(1) finds among its files; without either tool CPack only warns and
# makes a package with no Depends, which installs and then cannot start the
# game (no libSDL2). Refuse to make that package.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(absent "")
  foreach(tool dpkg-shlibdeps:dpkg-dev file:file)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program)
    list(GET tool 1 package)
    find_program(found_${program} ${program} NO_CACHE)
    if(NOT found_${program})
      list(APPEND absent "${program} (Debian package ${package})")
    endif()
  endforeach()
  if(absent)
    list(JOIN absent ", " absent)
    message(FATAL_ERROR "The Debian package's Depends are found with ${absent}, which is not installed: "
      "install it (sh tools/install-deps.sh does) and make the package again.")
  endif()
endif()

# The stamp of the sources the page is built from: a hash of the name and
# the working-tree contents of every file git tracks in the folders that go
# into the page, so an edit not yet committed counts too. The page and its
# program both carry it as their build id, and the browser tests refuse a
# site whose stamp is not the tree's.
#   cmake -DROOT=<tree> -P source_stamp.cmake          prints the stamp
#   cmake -DROOT=<tree> -DSHELL_IN=<shell.html> -DSHELL_OUT=<file> -DBUILD_ID_H=<file>
#         -P source_stamp.cmake                        writes the shell and the header
set(folders CMakeLists.txt CMakePresets.json game screen screens store web tools/grid_size.cmake packaging/icons)
execute_process(COMMAND git -C ${ROOT} -c core.quotePath=off ls-files -- ${folders} OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
set(digests "")
if(failed)
  set(ZARNO_BUILD_ID "not-in-git-tree!")  # the same 16 characters as a stamp
else()
  string(REPLACE "\n" ";" names "${listed}")  # the names hold no ";" nor line breaks
  foreach(name ${names})
    if(name AND EXISTS ${ROOT}/${name})
      file(SHA256 ${ROOT}/${name} digest)
      string(APPEND digests "${name} ${digest}\n")
    endif()
  endforeach()
  string(SHA256 ZARNO_BUILD_ID "${digests}")
  string(SUBSTRING ${ZARNO_BUILD_ID} 0 16 ZARNO_BUILD_ID)
endif()
if(NOT BUILD_ID_H)
  message("${ZARNO_BUILD_ID}")
  return()
endif()
# Written only when they change, so that an unchanged tree builds nothing.
set(header "// Written by web/source_stamp.cmake.\n#define ZARNO_BUILD_ID \"${ZARNO_BUILD_ID}\"\n")
if(EXISTS ${BUILD_ID_H})
  file(READ ${BUILD_ID_H} before)
endif()
if(NOT before STREQUAL header)
  file(WRITE ${BUILD_ID_H} "${header}")
endif()
set(PROJECT_SOURCE_DIR ${ROOT})
include(${ROOT}/tools/grid_size.cmake)
configure_file(${SHELL_IN} ${SHELL_OUT} @ONLY)

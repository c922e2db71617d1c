# The window, browser, store and Wine tests are the test_* functions of
# their Python scripts: asked of each script (--list) into ${out}, so that a
# test written there always runs, and configured again whenever the script
# changes.
function(zarno_tests_of_script script python out)
  execute_process(COMMAND ${python} -B ${script} --list OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
  string(STRIP "${listed}" listed)
  if(failed OR listed STREQUAL "")
    message(FATAL_ERROR "${script} --list named no tests")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  set(${out} ${listed} PARENT_SCOPE)
endfunction()

# The unit and headless tests, zarno_tests: the whole game without a display.
# The folders mirror the sources (tests/game tests game/, and so on), and
# every *_test.cpp in them is one of these tests by that name alone, so that
# a new test file can never be left out of the build unnoticed. The Linux
# build (tests/CMakeLists.txt) and the Windows one (tests/wine) both make it
# here; the Windows one leaves out the files that test POSIX alone, named by
# the regular expression ZARNO_UNIT_TESTS_LEFT_OUT.
set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
file(GLOB test_sources CONFIGURE_DEPENDS
  ${tests_dir}/game/*_test.cpp
  ${tests_dir}/screens/*_test.cpp
  ${tests_dir}/store/*_test.cpp
  ${tests_dir}/screen/*_test.cpp
  ${tests_dir}/support/*_test.cpp)
if(ZARNO_UNIT_TESTS_LEFT_OUT)
  list(FILTER test_sources EXCLUDE REGEX "${ZARNO_UNIT_TESTS_LEFT_OUT}")
endif()
# The test player (tests/test_player.h), which the soak test, the bot test and
# the replay recorder play with.
add_library(zarno_test_player STATIC ${tests_dir}/test_player.cpp)
target_link_libraries(zarno_test_player PUBLIC zarno_headless)

add_executable(zarno_tests ${test_sources})
target_link_libraries(zarno_tests PRIVATE zarno_headless zarno_test_player zarno_test_support GTest::gtest_main)
target_compile_definitions(zarno_tests PRIVATE ZARNO_TEST_DATA="${tests_dir}/data")
